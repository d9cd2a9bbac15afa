// The figures beside the report when memory runs out: computeBeyondReport
// throws nothing (the chart draws from it, on the window's thread or
// another), keeps every block it could make and notes the others.
#include <gtest/gtest.h>

#include <string>

#include "engine/estimator.h"
#include "reference_data.h"
#include "statistics/beyond_report.h"
#include "support/allocation_limit.h"

namespace titrex {
namespace {

// 24 single wells at doses 1000 to 1023 (responses alternating 0, 1) and
// 48 at 1012.25: 8.2e8 outcomes, whose exact interval would keep gigabytes.
DilutionSet singleWellsAndOneDose() {
    DilutionSet set;
    for (int i = 0; i < 24; ++i) set.rows.push_back({1000.0 + i, static_cast<double>(i % 2), 1});
    set.rows.push_back({1012.25, 24, 48});
    return set;
}

TEST(FiguresOutOfMemory, TheBlocksThatFitStayAndTheOthersAreNoted) {
    const DilutionSet rows = singleWellsAndOneDose();
    const AnalysisResult result = *fitSingleHit(rows, [](int) { return 0; });
    BeyondReportStatistics figures;
    {
        const testing::AllocationLimit limit(1 << 20);
        EXPECT_NO_THROW(figures = computeBeyondReport(rows, &result));
    }
    EXPECT_FALSE(figures.reportFiguresFailed);
    EXPECT_TRUE(figures.exactPearsonP && figures.profileLikelihood95 && figures.unitSlope);
    EXPECT_TRUE(figures.smallAssayFailed);
    EXPECT_FALSE(figures.smallAssayFigures);
    ASSERT_EQ(figures.notes.size(), 1u);
    EXPECT_EQ(figures.notes[0], "The small-assay figures could not be made: out of memory.");
}

// Where only the exact interval's rows do not fit, its samples do.
TEST(FiguresOutOfMemory, AnExactIntervalWithoutTheMemoryForItsRowsIsSampled) {
    const DilutionSet rows = singleWellsAndOneDose();
    const AnalysisResult result = *fitSingleHit(rows, [](int) { return 0; });
    BeyondReportStatistics figures;
    {
        const testing::AllocationLimit limit(64u << 20);
        figures = computeBeyondReport(rows, &result);
    }
    ASSERT_TRUE(figures.smallAssayFigures && figures.smallAssayFigures->exactInterval95);
    EXPECT_TRUE(figures.smallAssayFigures->exactInterval95->sampled);
    EXPECT_TRUE(figures.notes.empty());
    EXPECT_NE(figures.smallAssayFigures->notes.back().find("ran out of memory"), std::string::npos);
}

}  // namespace
}  // namespace titrex
