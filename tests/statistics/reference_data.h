#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dilution_data.h"

namespace titrex::testing {

// One analysis as the tables give it.
struct Rows {
    std::vector<double> doses, responses, tested;
};

inline DilutionSet dilutionSet(const Rows& rows) {
    DilutionSet set;
    for (std::size_t i = 0; i < rows.doses.size(); ++i) {
        DilutionRow row;
        row.dose = rows.doses[i];
        row.responses = rows.responses[i];
        row.tested = rows.tested[i];
        set.rows.push_back(row);
    }
    return set;
}

// Within `relative` of the expected value; an expected 0 (a tail below the
// smallest double) must be met exactly.
inline ::testing::AssertionResult relativelyNear(double actual, double expected, double relative) {
    if (expected == 0 ? actual == 0 : std::fabs(actual - expected) <= relative * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << relative << " relative of " << expected;
}

}  // namespace titrex::testing
