#include "plot/chart_controller.h"

#include <gtest/gtest.h>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// A chart window's view that records into the platform double's calls and
// gives a picture file that names its chart and format.
class RecordingChartView : public ChartView {
public:
    explicit RecordingChartView(ScriptedPlatform& platform) : m_platform(platform) {}

    std::string shownTitle;  // the chart's title, or the placeholder
    bool showsChart = false;
    std::string copiedText;
    std::string printFailure;
    bool closed = false;

    void showChart(const Chart* chart, const std::string& placeholder) override {
        showsChart = chart != nullptr;
        shownTitle = chart != nullptr ? chart->title : placeholder;
        m_platform.record("chart.show(" + shownTitle + ")");
    }
    std::string pictureFile(const Chart& chart, ChartFormat format) override {
        m_platform.record("chart.pictureFile(" + std::string(chartExtension(format)) + ")");
        return std::string(chartExtension(format)) + " of " + chart.title;
    }
    std::string printChart(const Chart& chart) override {
        m_platform.record("chart.print(" + chart.title + ")");
        return printFailure;
    }
    void copyChart(const Chart& chart, const std::string& text) override {
        m_platform.record("chart.copy(" + chart.title + ")");
        copiedText = text;
    }
    void closeWindow() override {
        closed = true;
        m_platform.record("chart.close");
    }

private:
    ScriptedPlatform& m_platform;
};

const char* const kWorkedTitle = "1 in 586 (95%: 1 in 795 \u2013 1 in 432)";

class ChartControllerTest : public testing::TempFolderTest {
protected:
    ChartControllerTest()
        : analysisView(platform),
          analysis(platform, analysisView, settings),
          view(platform),
          chart(platform, view, settings, analysis.document()) {
        analysis.setFollower(&chart);
    }

    void typeRows(const testing::TypedRows& rows) { testing::typeRows(analysis, rows); }
    void analyzeWorkedExample() {
        typeRows(testing::kWorkedExampleRows);
        analysis.nameChangedByUser("Spleen");
        analysis.subAnalyze();
    }
    std::string path(const std::string& name) const { return m_temp.file(name); }

    ScriptedPlatform platform;
    RecordingAnalysisView analysisView;
    AppSettings settings;
    AnalysisController analysis;
    RecordingChartView view;
    ChartController chart;
};

TEST_F(ChartControllerTest, WithoutAnAnalysisTheWindowSaysWhatToDo) {
    chart.shown();
    EXPECT_FALSE(view.showsChart);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
    EXPECT_FALSE(chart.hasChart());
}

TEST_F(ChartControllerTest, AnAnalysisBeforeTheWindowOpensIsChartedWhenItOpens) {
    analyzeWorkedExample();
    EXPECT_TRUE(platform.callsStartingWith("chart.").empty());  // nothing drawn while closed
    chart.shown();
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    EXPECT_TRUE(chart.hasChart());
    ASSERT_NE(chart.chart(), nullptr);
    EXPECT_EQ(chart.chart()->series[0].points.size(), 4u);
}

TEST_F(ChartControllerTest, TheOpenWindowFollowsEveryNewAnalysis) {
    chart.shown();
    analyzeWorkedExample();
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    typeRows({{"1000", "24", "24"}, {"500", "24", "24"}, {"250", "24", "24"}, {"125", "24", "24"}});
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");  // the plot no longer stands for the grid
    analysis.subAnalyze();  // every well responded: the report refuses, the chart gives the bound
    EXPECT_TRUE(view.showsChart);
    EXPECT_TRUE(view.shownTitle.starts_with("Every well responded: at least 1 in ")) << view.shownTitle;
    typeRows({{"abc"}});
    analysis.subAnalyze();  // refused on its dose: nothing to chart
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
}

// The context menu's choices draw the chart again with them, and the next
// analysis keeps them.
TEST_F(ChartControllerTest, TheDoseAxisAndTheViewChosenDrawTheChartAgainAndStay) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_EQ(chart.chart()->x.scale, AxisScale::kLinear);
    chart.choose({AxisScale::kLog, PlotView::kFraction});
    ASSERT_TRUE(chart.chart());
    EXPECT_EQ(chart.chart()->x.scale, AxisScale::kLog);
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    chart.choose({AxisScale::kLog, PlotView::kLogLog});
    EXPECT_EQ(chart.chart()->view, PlotView::kLogLog);
    analysis.subAnalyze();
    EXPECT_EQ(chart.chart()->view, PlotView::kLogLog);
    chart.choose({});
    EXPECT_EQ(chart.chart()->view, PlotView::kFraction);
    EXPECT_EQ(chart.chart()->x.scale, AxisScale::kLinear);  // the worked example spans less than a decade
}

TEST(ChartChoiceMenu, ChecksTheChoicesInForceAndOffersNoLinearAxisInTheLogLogView) {
    const std::vector<ChartMenuItem> fraction = chartChoiceMenu({});
    std::vector<std::string> texts;
    for (const ChartMenuItem& item : fraction) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Dose Axis: Automatic", "Dose Axis: Linear", "Dose Axis: Logarithmic",
                                               "Fraction Not Responding", "Log-Log: the Unit-Slope Check"}));
    EXPECT_TRUE(fraction[0].checked && fraction[3].checked);
    EXPECT_FALSE(fraction[1].checked || fraction[2].checked || fraction[4].checked);
    EXPECT_TRUE(fraction[3].separatorBefore);
    EXPECT_EQ(fraction[2].choice, (ChartChoices{AxisScale::kLog, PlotView::kFraction}));
    EXPECT_EQ(fraction[4].choice, (ChartChoices{std::nullopt, PlotView::kLogLog}));
    const std::vector<ChartMenuItem> logLog = chartChoiceMenu({std::nullopt, PlotView::kLogLog});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(logLog[i].enabled) << logLog[i].text;
    EXPECT_TRUE(logLog[4].checked);
}

struct ChangeCase {
    const char* name;
    void (*change)(AnalysisController&);
};

class ChartAfterAChange : public ChartControllerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChartAfterAChange, SaysWhatToDoInsteadOfShowingTheOldChart) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_TRUE(view.showsChart);
    settings.confirmInsert = settings.confirmDelete = false;
    GetParam().change(analysis);
    EXPECT_FALSE(view.showsChart);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
    EXPECT_FALSE(chart.hasChart());
    EXPECT_FALSE(view.closed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartAfterAChange,
    ::testing::Values(ChangeCase{"a cell typed", [](AnalysisController& a) { a.cellChangedByUser(2, 2, "13"); }},
                      ChangeCase{"a new name", [](AnalysisController& a) { a.nameChangedByUser("Thymus"); }},
                      ChangeCase{"the Delete key", [](AnalysisController& a) { a.gridDeleteKey(); }},
                      ChangeCase{"rows inserted", [](AnalysisController& a) { a.subEditInsert(); }},
                      ChangeCase{"rows deleted", [](AnalysisController& a) { a.subEditDelete(); }},
                      ChangeCase{"cells cut", [](AnalysisController& a) { a.subDropCut(); }},
                      ChangeCase{"a fill", [](AnalysisController& a) { a.subDropFill(); }},
                      ChangeCase{"a paste", [](AnalysisController& a) { a.subDropPaste(); }}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

TEST_F(ChartControllerTest, AnUnchangedCellLeavesTheChart) {
    chart.shown();
    analyzeWorkedExample();
    analysis.cellChangedByUser(1, 1, "1000");
    EXPECT_TRUE(view.showsChart);
}

TEST_F(ChartControllerTest, NewClosesTheWindow) {
    chart.shown();
    analyzeWorkedExample();
    platform.messageAnswers = {kAnswerNo};  // do not save
    analysis.subFileNew();
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(chart.isShown());
    chart.shown();  // opened again: the new analysis has no chart yet
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
}

TEST_F(ChartControllerTest, OpenReplacingTheDataClosesTheWindowButAppendingOnlyOutdatesIt) {
    const std::string file = path("more.txt");
    std::ofstream(file, std::ios::binary) << "100\t2\t24\r\n";
    chart.shown();
    analyzeWorkedExample();
    platform.messageAnswers = {kAnswerYes};  // append
    analysis.loadAnalysisFile(file);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
    analysis.subAnalyze();
    ASSERT_TRUE(view.showsChart);
    EXPECT_EQ(chart.chart()->series[0].points.size(), 5u);
    platform.messageAnswers = {kAnswerNo};  // replace
    analysis.loadAnalysisFile(file);
    EXPECT_TRUE(view.closed);
}

TEST_F(ChartControllerTest, SaveProposesTheAnalysisNameAndWritesThePictureOfTheChosenType) {
    chart.shown();
    analyzeWorkedExample();
    const std::string target = path("spleen.svg");
    platform.saveAnswers = {target};
    platform.calls.clear();
    chart.subFileSave();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].proposedName, "Spleen.png");
    EXPECT_EQ(platform.dialogs[0].filter, "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
    EXPECT_TRUE(platform.dialogs[0].overwritePrompt);
    EXPECT_EQ(testing::fileBytes(target), std::string("svg of ") + kWorkedTitle);
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"saveFileDialog(Titrex Chart|Spleen.png)", "busy(on)",
                                                        "chart.pictureFile(svg)", "pause(500)", "busy(off)"}));
}

TEST_F(ChartControllerTest, SaveOfAnUnknownPictureTypeSaysSoAndWritesNothing) {
    chart.shown();
    analyzeWorkedExample();
    const std::string target = path("spleen.jpg");
    platform.saveAnswers = {target};
    chart.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "UNKNOWN PICTURE TYPE");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ChartControllerTest, AFailedSaveSaysWhyWithTheNormalPointer) {
    chart.shown();
    analyzeWorkedExample();
    const std::string target = path("no-such-folder/spleen.png");
    platform.saveAnswers = {target};
    chart.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
    EXPECT_TRUE(platform.messages[0].text.starts_with("The Titrex chart was not saved:\r\n\r\n" + target + "\r\n\r\n"))
        << platform.messages[0].text;
    EXPECT_FALSE(platform.busyOn);
}

TEST_F(ChartControllerTest, SaveCancelledWritesNothing) {
    chart.shown();
    analyzeWorkedExample();
    platform.saveAnswers = {std::nullopt};
    platform.calls.clear();
    chart.subFileSave();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"saveFileDialog(Titrex Chart|Spleen.png)"}));
}

TEST_F(ChartControllerTest, PrintGoesToOnePageOfTheChosenPrinterOrSaysWhyNot) {
    chart.shown();
    analyzeWorkedExample();
    settings.dataDirectory = "/data";
    platform.calls.clear();
    chart.subFilePrint();
    EXPECT_EQ(platform.printFileProposals, (std::vector<std::string>{"/data/Spleen chart.pdf"}));
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"printDialog", "busy(on)", std::string("chart.print(") + kWorkedTitle + ")",
                                        "pause(500)", "busy(off)"}));
    view.printFailure = "The printer \"P\" could not start the print job.";
    chart.subFilePrint();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "The Titrex chart was not printed:\r\n\r\n" + view.printFailure);
    EXPECT_EQ(platform.messages[0].title, "NOT PRINTED");
    platform.printDialogAnswers = {false};
    platform.calls.clear();
    chart.subFilePrint();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"printDialog"}));
}

TEST_F(ChartControllerTest, CopyPutsThePictureAndTheModelChecksOnTheClipboard) {
    chart.shown();
    analyzeWorkedExample();
    chart.subFileCopy();
    EXPECT_EQ(view.copiedText, chartText(*chart.chart()));
    EXPECT_TRUE(view.copiedText.starts_with(std::string(kWorkedTitle) + "\r\n\r\nModel checks: Spleen\r\n"));
}

TEST_F(ChartControllerTest, WithoutAChartSavePrintAndCopyDoNothing) {
    chart.shown();
    platform.calls.clear();
    chart.subFileSave();
    chart.subFilePrint();
    chart.subFileCopy();
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(ChartControllerTest, TheDoseAxisTakesTheGridsCaption) {
    settings.columnCaptions[1] = "Cells per well";
    chart.shown();
    analyzeWorkedExample();
    EXPECT_EQ(chart.chart()->x.caption, "Cells per well");
}

}  // namespace
}  // namespace titrex
