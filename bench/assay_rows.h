#pragma once

// Assay rows for the benchmarks, drawn from the single-hit model itself.
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/dilution_data.h"

namespace titrex {

using GridRow = std::array<std::string, 5>;

// Doses over three decades (25 of them, repeated), 24 wells each, one
// responding cell in 1,000; a comment on every tenth row.
inline std::vector<GridRow> assayRows(int count) {
    std::mt19937 random(20261218);
    std::vector<GridRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double dose = std::round(std::pow(10.0, 2 + 3.0 * (i % 25) / 25));
        const double respond = 1 - std::exp(-dose / 1000);
        int responses = 0;
        for (int well = 0; well < 24; ++well)
            responses += static_cast<double>(random()) < respond * 4294967295.0 ? 1 : 0;
        rows.push_back({std::to_string(i + 1), std::to_string(static_cast<long long>(dose)), std::to_string(responses),
                        "24", i % 10 == 0 ? "plate " + std::to_string(i / 10) : ""});
    }
    return rows;
}

// The rows' numbers as the fit takes them.
inline DilutionSet dilutionSet(const std::vector<GridRow>& rows) {
    DilutionSet set;
    set.rows.reserve(rows.size());
    for (const GridRow& r : rows) {
        DilutionRow row;
        row.dose = std::stod(r[1]);
        row.responses = std::stod(r[2]);
        row.tested = std::stod(r[3]);
        set.rows.push_back(row);
    }
    return set;
}

}  // namespace titrex
