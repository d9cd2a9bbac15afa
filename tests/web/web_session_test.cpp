/*
 * Drives a WebSession with a scripted platform and recording views in place of the page. Analyses
 * come from example files or from simulated typing, and the tests look at the comparison table and
 * the charts the session builds from them. Both depend on the state of each analysis: one without
 * a report gives no table row, and one not analysed, or edited since, gives no chart.
 */
#include "web/web_session.h"

#include <gtest/gtest.h>

#include "analysis_doubles/recording_analysis_view.h"
#include "engine/message_style.h"
#include "engine/text_helpers.h"
#include "platform_double/scripted_platform.h"

namespace titrex {
namespace {

// The macro is a string literal, joined at compile time to the literal after it.
const std::string kExamples = TITREX_TEST_DATA "/../../examples/";

class WebSessionTest : public ::testing::Test {
protected:
    // Declared before the session, which is built with it: members are constructed in this order
    // and destroyed in reverse, so the platform outlives the session and its views.
    ScriptedPlatform platform;
    WebSession session{platform, [this](int) { return std::make_unique<RecordingAnalysisView>(platform); }};

    // A new analysis in front, with the file opened into it.
    void openInNewAnalysis(const std::string& file) {
        session.addAnalysis();
        session.front().openFile(kExamples + file);
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_TRUE(session.front().lastLoad().ok()) << file;
    }
};

TEST_F(WebSessionTest, ComparesEveryAnalysisWithAReportAsTheComparisonDoes) {
    openInNewAnalysis("bone-marrow.txa");
    openInNewAnalysis("spleen-day7.txa");
    session.addAnalysis();  // nothing in it: no row
    openInNewAnalysis("thymus.txa");
    const ComparisonTable table = session.comparisonTable(1);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].analysisName, "Bone marrow CFU");
    EXPECT_EQ(table.rows[1].filename, lowerCaseText(kExamples + "spleen-day7.txa"));
    // As titrex compare gives them for these files, against the first.
    EXPECT_EQ(table.rows[0].difference, "");
    EXPECT_EQ(table.rows[1].difference, "-3.33793");
    EXPECT_EQ(table.rows[1].ratio, "0.03551");
    EXPECT_EQ(table.rows[2].interval, "0.03119 to 0.08249");
    // The argument counts from 1 and picks the analysis compared against. With the second as
    // reference, the first row shows the opposite of the -3.33793 that the second showed against
    // the first.
    EXPECT_EQ(session.comparisonTable(2).rows[0].difference, "3.33793");
}

TEST_F(WebSessionTest, NamesAnAnalysisNeverSavedByTheFileASaveWouldGiveIt) {
    session.addAnalysis();
    AnalysisController& typed = session.front();
    typed.nameChangedByUser("Day 7");
    for (const auto& [row, dose, responses] : {std::tuple{1, "1000", "20"}, {2, "500", "14"}}) {
        typed.cellChangedByUser(row, 1, dose);
        typed.cellChangedByUser(row, 2, responses);
        typed.cellChangedByUser(row, 3, "24");
    }
    // The typed rows need a report before the table takes them up.
    typed.subAnalyze();
    const ComparisonTable table = session.comparisonTable(1);
    ASSERT_EQ(table.rows.size(), 1u);
    // The name Day 7 gets the extension and is put in lower case.
    EXPECT_EQ(table.rows[0].filename, "day 7.txa");
}

TEST_F(WebSessionTest, ChartsTheFrontAnalysisOrEveryOneWithSomethingToChart) {
    openInNewAnalysis("thymus.csv");
    session.front().subAnalyze();
    openInNewAnalysis("pilot-noheader.txt");  // not analysed: nothing to chart
    openInNewAnalysis("spleen-tab.txt");
    session.front().subAnalyze();
    const std::optional<Chart> front = session.chart(false);
    ASSERT_TRUE(front);
    ASSERT_EQ(front->series.size(), 1u);
    const std::optional<Chart> every = session.chart(true);
    ASSERT_TRUE(every);
    ASSERT_EQ(every->series.size(), 2u);
    // Series follow the order of opening, so the front analysis, opened last, is the second one.
    EXPECT_EQ(every->series[1].label, front->series[0].label);
    // Counts from 0, unlike comparisonTable: 1 is the file that was opened but not analysed.
    session.bringToFront(1);
    EXPECT_FALSE(session.chart(false));
    // An edit after the analysis leaves nothing to chart until the next one.
    session.bringToFront(0);
    session.front().cellChangedByUser(1, 1, "4000");
    EXPECT_FALSE(session.chart(false));
}

}  // namespace
}  // namespace titrex
