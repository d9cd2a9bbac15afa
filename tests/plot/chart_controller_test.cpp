/*
 * Runs a ChartController against a real AnalysisController, with a recording view and the scripted
 * platform in place of the screen and the system. Edits and analyses enter through the analysis
 * controller, which tells the chart controller as its follower; that one makes the chart and hands
 * it to the view. The small-assay figures are a second step: a job that waits in the platform
 * until the test finishes it, so that a test can edit, close or destroy the window in between.
 * Views and platform write to one list of calls, and setChartMaking swaps the computation for one
 * that fails or watches.
 */
#include "plot/chart_controller.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"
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
    // What printChart answers: empty for a page that printed, otherwise the reason that the
    // message box is to give.
    std::string printFailure;
    bool closed = false;
    std::optional<Chart> pictured;  // the chart of the last picture file or printout

    // A null chart means that there is nothing to draw. The title and the placeholder share
    // shownTitle, so a test reads one field for either and showsChart for which of the two it was.
    void showChart(const Chart* chart, const std::string& placeholder) override {
        showsChart = chart != nullptr;
        shownTitle = chart != nullptr ? chart->title : placeholder;
        m_platform.record("chart.show(" + shownTitle + ")");
    }
    std::string pictureFile(const Chart& chart, ChartFormat format) override {
        m_platform.record("chart.pictureFile(" + std::string(chartExtension(format)) + ")");
        pictured = chart;
        // Contents such as "svg of 1 in 586 ..." let a test see from the written file which format
        // was asked for and which chart was drawn.
        return std::string(chartExtension(format)) + " of " + chart.title;
    }
    std::string printChart(const Chart& chart) override {
        m_platform.record("chart.print(" + chart.title + ")");
        pictured = chart;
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

// The title of the worked example: the estimate, then the limits from the lower proportion, 1 in
// 795, to the upper, 1 in 432. The dash between them is an en dash, so a plain hyphen would not
// compare equal.
const char* const kWorkedTitle = "1 in 586 (95%: 1 in 795 \u2013 1 in 432)";

class ChartControllerTest : public testing::TempFolderTest {
protected:
    ChartControllerTest()
        : analysisView(platform),
          analysis(platform, analysisView, settings),
          view(platform),
          chart(platform, view, settings, analysis.document()) {
        // Without this link the chart controller would hear of no edit and no analysis.
        analysis.setFollower(&chart);
    }

    void typeRows(const testing::TypedRows& rows) { testing::typeRows(analysis, rows); }
    void analyzeWorkedExample() {
        typeRows(testing::kWorkedExampleRows);
        // The name comes before the analysis because a new name outdates a chart, as the "a new
        // name" case below shows.
        analysis.nameChangedByUser("Spleen");
        analysis.subAnalyze();
    }
    std::string path(const std::string& name) const { return m_temp.file(name); }

    // Members are built in the order of their declaration: the views keep a reference to the
    // platform, and the chart controller is given analysis.document(). One moved above what it
    // uses would be handed an object not yet constructed.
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
    // One point a dose: 1000, 500, 250 and 125.
    EXPECT_EQ(chart.chart()->series[0].points.size(), 4u);
}

TEST_F(ChartControllerTest, TheOpenWindowFollowsEveryNewAnalysis) {
    chart.shown();
    analyzeWorkedExample();
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    // All 24 of 24 wells respond at each dose, so the data give no finite estimate, only a bound.
    // Typing the rows already outdates the chart, before anything is analysed.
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
    // The automatic choice: 1000 / 125 = 8, less than tenfold, gives a linear axis. Asserted first
    // so that the change to a logarithmic one below is known to come from choose.
    ASSERT_EQ(chart.chart()->x.scale, AxisScale::kLinear);
    chart.choose({AxisScale::kLog, PlotView::kFraction});
    ASSERT_TRUE(chart.chart());
    EXPECT_EQ(chart.chart()->x.scale, AxisScale::kLog);
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    chart.choose({AxisScale::kLog, PlotView::kLogLog});
    EXPECT_EQ(chart.chart()->view, PlotView::kLogLog);
    // Analysed again without another choose: the view has to come from the controller, as the
    // chart itself is made anew.
    analysis.subAnalyze();
    EXPECT_EQ(chart.chart()->view, PlotView::kLogLog);
    // Empty choices hold no axis and the fraction view, so this puts the automatic axis back
    // rather than a linear one that was asked for.
    chart.choose({});
    EXPECT_EQ(chart.chart()->view, PlotView::kFraction);
    EXPECT_EQ(chart.chart()->x.scale, AxisScale::kLinear);  // the worked example spans less than a decade
}

TEST(ChartChoiceMenu, ChecksTheChoicesInForceAndOffersNoLinearAxisInTheLogLogView) {
    // Items 0 to 2 are the dose axis and 3 and 4 the view; the indices below rest on this order.
    const std::vector<ChartMenuItem> fraction = chartChoiceMenu({});
    std::vector<std::string> texts;
    for (const ChartMenuItem& item : fraction) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Dose Axis: Automatic", "Dose Axis: Linear", "Dose Axis: Logarithmic",
                                               "Fraction Not Responding", "Log-Log: the Unit-Slope Check"}));
    EXPECT_TRUE(fraction[0].checked && fraction[3].checked);
    EXPECT_FALSE(fraction[1].checked || fraction[2].checked || fraction[4].checked);
    EXPECT_TRUE(fraction[3].separatorBefore);
    // An item carries the whole set of choices that picking it gives, not just its own part: item
    // 2 changes the axis and keeps the view, item 4 changes the view and keeps the automatic axis.
    EXPECT_EQ(fraction[2].choice, (ChartChoices{AxisScale::kLog, PlotView::kFraction}));
    EXPECT_EQ(fraction[4].choice, (ChartChoices{std::nullopt, PlotView::kLogLog}));
    const std::vector<ChartMenuItem> logLog = chartChoiceMenu({std::nullopt, PlotView::kLogLog});
    // All three axis items are disabled in the log-log view, the automatic one included.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(logLog[i].enabled) << logLog[i].text;
    EXPECT_TRUE(logLog[4].checked);
}

// A plain function pointer is enough, as the lambdas of the cases capture nothing; the name is
// turned into the test's name.
struct ChangeCase {
    const char* name;
    void (*change)(AnalysisController&);
};

class ChartAfterAChange : public ChartControllerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChartAfterAChange, SaysWhatToDoInsteadOfShowingTheOldChart) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_TRUE(view.showsChart);
    // The cases that insert and delete rows are to run without a question in between.
    settings.confirmInsert = settings.confirmDelete = false;
    GetParam().change(analysis);
    EXPECT_FALSE(view.showsChart);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
    EXPECT_FALSE(chart.hasChart());
    // Outdated is not closed: the window stays open with the placeholder, whereas New closes it.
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
    // The cell already holds 1000, so typing the same text again is no change and must not cost
    // the user the chart.
    analysis.cellChangedByUser(1, 1, "1000");
    EXPECT_TRUE(view.showsChart);
}

TEST_F(ChartControllerTest, NewClosesTheWindow) {
    chart.shown();
    analyzeWorkedExample();
    // Scripted because an unscripted box gets its default button, which need not be No.
    platform.messageAnswers = {kAnswerNo};  // do not save
    analysis.subFileNew();
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(chart.isShown());
    chart.shown();  // opened again: the new analysis has no chart yet
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
}

TEST_F(ChartControllerTest, OpenReplacingTheDataClosesTheWindowButAppendingOnlyOutdatesIt) {
    const std::string file = path("more.txt");
    // One row with tabs between its cells: dose 100, 2 responses of 24. The worked example has no
    // dose of 100, so appending it adds a point.
    std::ofstream(file, std::ios::binary) << "100\t2\t24\r\n";
    chart.shown();
    analyzeWorkedExample();
    platform.messageAnswers = {kAnswerYes};  // append
    analysis.loadAnalysisFile(file);
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
    analysis.subAnalyze();
    ASSERT_TRUE(view.showsChart);
    // Four doses of the worked example and the appended one.
    EXPECT_EQ(chart.chart()->series[0].points.size(), 5u);
    platform.messageAnswers = {kAnswerNo};  // replace
    // The same file and the same call as before; only the answer differs, and with it whether the
    // window closes.
    analysis.loadAnalysisFile(file);
    EXPECT_TRUE(view.closed);
}

// Two analyses of the comparison window, one of them without a responding
// well, as `titrex chart` charts their files.
std::vector<ChartAnalysis> comparedAnalyses() {
    ChartAnalysis control;
    control.name = "control";
    control.source = "/data/control.txa";
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // take it over.
    for (const auto& [dose, responses] : {std::pair{1000.0, 20.0}, {500, 14}, {250, 8}, {125, 4}})
        control.rows.rows.push_back({dose, responses, 24});
    AnalysisResult result;
    // Proportions are the inverse of the "1 in" numbers: 1 / 586.18 is shown as 1 in 586. The
    // lower proportion therefore has the larger number, 795.
    result.proportion = 1 / 586.18;
    result.lowerProportion95 = 1 / 795.0;
    result.upperProportion95 = 1 / 432.0;
    control.result = result;
    // Left without a name and without a result on purpose: its label has to come from the file
    // name of its source, "none.txa", and its 0 of 24 at both doses has to be charted as no
    // responses.
    ChartAnalysis none;
    none.source = "/data/none.txa";
    none.rows.rows = {{100, 0, 24}, {30, 0, 24}};
    return {control, none};
}

// The compared analyses stay charted while the window is open, whatever the
// analysis window's grid does, until it analyses again; closed, the window
// is the analysis window's chart again.
TEST_F(ChartControllerTest, TheComparedAnalysesAreChartedTogetherWhileTheWindowIsOpen) {
    chart.shown();
    analyzeWorkedExample();
    chart.chartCompared(comparedAnalyses());
    ASSERT_TRUE(view.showsChart);
    ASSERT_EQ(chart.chart()->series.size(), 2u);
    EXPECT_EQ(chart.chart()->series[0].label, "control");
    EXPECT_EQ(chart.chart()->series[1].label, "none.txa");
    EXPECT_EQ(chart.chart()->series[1].fit, ChartedFit::kNoResponses);
    // The same edit that would outdate the window's own chart leaves the compared ones alone.
    analysis.cellChangedByUser(2, 2, "13");
    EXPECT_EQ(chart.chart()->series.size(), 2u);
    platform.saveAnswers = {path("comparison.png")};
    chart.subFileSave();
    // With several analyses charted no single name fits, so the proposal is a general one.
    EXPECT_EQ(platform.dialogs.back().proposedName, "comparison.png");
    analysis.subAnalyze();
    ASSERT_EQ(chart.chart()->series.size(), 1u);
    EXPECT_EQ(chart.chart()->series[0].name, "Spleen");

    chart.chartCompared(comparedAnalyses());
    // Closing drops the compared analyses. On the next opening the chart has one series again,
    // that of the last analysis.
    chart.hidden();
    EXPECT_FALSE(chart.hasChart());
    chart.shown();
    ASSERT_TRUE(view.showsChart);
    ASSERT_EQ(chart.chart()->series.size(), 1u);
    EXPECT_EQ(chart.chart()->series[0].name, "Spleen");
}

TEST_F(ChartControllerTest, ComparedAnalysesOfWhichNoneCanBeChartedSaySo) {
    chart.shown();
    // An empty list still counts as a comparison: the window shows the placeholder of compared
    // analyses, not the advice to analyze the data.
    chart.chartCompared({});
    EXPECT_FALSE(view.showsChart);
    EXPECT_EQ(view.shownTitle, kComparedPlaceholder);
    EXPECT_FALSE(chart.hasChart());
}

TEST_F(ChartControllerTest, SaveProposesTheAnalysisNameAndWritesThePictureOfTheChosenType) {
    chart.shown();
    analyzeWorkedExample();
    const std::string target = path("spleen.svg");
    platform.saveAnswers = {target};
    // Cleared so that the list compared at the end holds the calls of the save alone, without
    // those of the analysis and the first drawing.
    platform.calls.clear();
    chart.subFileSave();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].proposedName, "Spleen.png");
    EXPECT_EQ(platform.dialogs[0].filter, "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
    EXPECT_TRUE(platform.dialogs[0].overwritePrompt);
    // The proposed name ends in .png but the chosen path in .svg: the extension of the path
    // decides the format.
    EXPECT_EQ(testing::fileBytes(target), std::string("svg of ") + kWorkedTitle);
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    // The order matters: the dialog is answered under the normal pointer, the picture is made
    // under the busy one, and busy(off) comes last.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"saveFileDialog(Titrex Chart|Spleen.png)", "busy(on)",
                                                        "chart.pictureFile(svg)", "pause(500)", "busy(off)"}));
}

TEST_F(ChartControllerTest, SaveOfAnUnknownPictureTypeSaysSoAndWritesNothing) {
    chart.shown();
    analyzeWorkedExample();
    // No format of the filter has this extension, so the save must stop before a file is created.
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
    // The folder does not exist, so the picture is made but its file cannot be opened for writing.
    const std::string target = path("no-such-folder/spleen.png");
    platform.saveAnswers = {target};
    chart.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
    // Only the start is compared; the reason that follows the path is left open.
    EXPECT_TRUE(platform.messages[0].text.starts_with("The Titrex chart was not saved:\r\n\r\n" + target + "\r\n\r\n"))
        << platform.messages[0].text;
    // The error path must restore the pointer too, or the program would look busy for good.
    EXPECT_FALSE(platform.busyOn);
}

TEST_F(ChartControllerTest, SaveCancelledWritesNothing) {
    chart.shown();
    analyzeWorkedExample();
    platform.saveAnswers = {std::nullopt};
    platform.calls.clear();
    chart.subFileSave();
    // The dialog is the only call: after Cancel neither the busy pointer nor the pause comes.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"saveFileDialog(Titrex Chart|Spleen.png)"}));
}

TEST_F(ChartControllerTest, PrintGoesToOnePageOfTheChosenPrinterOrSaysWhyNot) {
    chart.shown();
    analyzeWorkedExample();
    // Set after the analysis so that the file proposed for a print to a file has a known folder in
    // front.
    settings.dataDirectory = "/data";
    platform.calls.clear();
    // No answer is scripted here, and the platform takes an unscripted print dialog as accepted.
    chart.subFilePrint();
    EXPECT_EQ(platform.printFileProposals, (std::vector<std::string>{"/data/Spleen chart.pdf"}));
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"printDialog", "busy(on)", std::string("chart.print(") + kWorkedTitle + ")",
                                        "pause(500)", "busy(off)"}));
    // The view reports a failure as text and does not throw, so the controller has to look at what
    // printChart returns.
    view.printFailure = "The printer \"P\" could not start the print job.";
    chart.subFilePrint();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "The Titrex chart was not printed:\r\n\r\n" + view.printFailure);
    EXPECT_EQ(platform.messages[0].title, "NOT PRINTED");
    platform.printDialogAnswers = {false};
    platform.calls.clear();
    chart.subFilePrint();
    // Declined, the dialog leaves no trace but itself: no busy pointer and no chart.print.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"printDialog"}));
}

TEST_F(ChartControllerTest, CopyPutsThePictureAndTheModelChecksOnTheClipboard) {
    chart.shown();
    analyzeWorkedExample();
    chart.subFileCopy();
    // Picture and text go to the view in one call, and the text is the same that chartText gives
    // for the chart on show.
    EXPECT_EQ(view.copiedText, chartText(*chart.chart()));
    EXPECT_TRUE(view.copiedText.starts_with(std::string(kWorkedTitle) + "\r\n\r\nModel checks: Spleen\r\n"));
}

TEST_F(ChartControllerTest, WithoutAChartSavePrintAndCopyDoNothing) {
    chart.shown();
    // Opening the window has recorded its placeholder, so the list is emptied before the three
    // commands. Not even a dialog may open after that.
    platform.calls.clear();
    chart.subFileSave();
    chart.subFilePrint();
    chart.subFileCopy();
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(ChartControllerTest, TheDoseAxisTakesTheGridsCaption) {
    // Changed before the window opens and the analysis runs; entry 1 is the caption of the dose
    // column.
    settings.columnCaptions[1] = "Cells per well";
    chart.shown();
    analyzeWorkedExample();
    EXPECT_EQ(chart.chart()->x.caption, "Cells per well");
}

// ---- the small-assay figures, made apart

// The panel's lines as text, one a line.
std::string panelText(const Chart& chart) {
    std::string text;
    for (const PanelLine& line : chart.panel) text += line.text + "\n";
    return text;
}

// The chart of the worked example as buildChart makes it in one go.
Chart workedExampleInOneGo(const std::optional<AnalysisResult>& result) {
    // The yardstick for the tests below: the worked example's rows, 20, 14, 8 and 4 responses of
    // 24, go straight to buildChart without a controller or a job. A chart whose figures arrived
    // later must end with the same panel text.
    ChartAnalysis analysis;
    analysis.name = "Spleen";
    for (const auto& [dose, responses] : {std::pair{1000.0, 20.0}, {500.0, 14.0}, {250.0, 8.0}, {125.0, 4.0}})
        analysis.rows.rows.push_back({dose, responses, 24});
    analysis.rows = pooledByDose(analysis.rows);
    analysis.result = result;
    // buildChart takes a list of analyses; a span over the one local object makes a list of one
    // without copying it.
    return buildChart(std::span(&analysis, 1));
}

TEST_F(ChartControllerTest, TheChartShowsAtOnceAndTheSmallAssayFiguresFollow) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_TRUE(view.showsChart);
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    EXPECT_TRUE(chart.smallAssayFiguresPending());
    EXPECT_EQ(platform.callsStartingWith("runInBackground").size(), 1u);
    // Until the job is done a line in the panel says that the figures are coming, and no line
    // gives the exact interval.
    EXPECT_NE(panelText(*chart.chart()).find(kFiguresOnTheirWay), std::string::npos);
    EXPECT_EQ(panelText(*chart.chart()).find("Exact 95%"), std::string::npos);

    platform.calls.clear();
    // Runs the work and then its end on the test's own thread. The chart is to be drawn once more
    // for it, with the title unchanged.
    ASSERT_TRUE(platform.finishBackgroundJob());
    EXPECT_FALSE(chart.smallAssayFiguresPending());
    EXPECT_EQ(platform.callsStartingWith("chart.show"),
              (std::vector<std::string>{std::string("chart.show(") + kWorkedTitle + ")"}));
    // The figures --json gives: the chart is the one made in one go.
    const Chart whole = workedExampleInOneGo(analysis.lastResult());
    EXPECT_EQ(panelText(*chart.chart()), panelText(whole));
    EXPECT_NE(panelText(whole).find("Exact 95%"), std::string::npos);
    EXPECT_TRUE(platform.backgroundJobs.empty());
}

TEST_F(ChartControllerTest, WhereThereIsNoOtherThreadTheFiguresComeAtOnce) {
    // The platform now runs each job inside runInBackground itself, so the figures arrive while
    // the controller is still in the call that asked for them. It must cope with an end that comes
    // before the start has returned.
    platform.noOtherThread = true;
    chart.shown();
    analyzeWorkedExample();
    EXPECT_FALSE(chart.smallAssayFiguresPending());
    EXPECT_FALSE(chart.computingFigures());
    EXPECT_EQ(panelText(*chart.chart()), panelText(workedExampleInOneGo(analysis.lastResult())));
    EXPECT_EQ(platform.callsStartingWith("chart.show").back(), std::string("chart.show(") + kWorkedTitle + ")");
}

TEST_F(ChartControllerTest, ALargeAssayAsksForNothingApart) {
    chart.shown();
    // With 240 wells a dose the small-assay figures are not called for, so no job starts and
    // nothing is pending.
    typeRows({{"1000", "150", "240"}, {"500", "90", "240"}});
    analysis.subAnalyze();
    ASSERT_TRUE(view.showsChart);
    EXPECT_FALSE(chart.smallAssayFiguresPending());
    EXPECT_TRUE(platform.callsStartingWith("runInBackground").empty());
}

TEST_F(ChartControllerTest, FiguresThatArriveAfterTheWindowClosedAreKeptForItsReturnButNotDrawn) {
    chart.shown();
    analyzeWorkedExample();
    // The job was started by the open window and outlives its closing. Its end may store the
    // figures but must not touch the view.
    chart.hidden();
    platform.calls.clear();
    ASSERT_TRUE(platform.finishBackgroundJob());
    EXPECT_TRUE(platform.callsStartingWith("chart.").empty());
    EXPECT_FALSE(chart.smallAssayFiguresPending());
    chart.shown();
    EXPECT_EQ(panelText(*chart.chart()), panelText(workedExampleInOneGo(analysis.lastResult())));
    EXPECT_TRUE(platform.callsStartingWith("runInBackground").empty());  // not made twice
}

struct LateChange {
    const char* name;
    void (*change)(AnalysisController&);
};

class FiguresAfterAChange : public ChartControllerTest, public ::testing::WithParamInterface<LateChange> {};

// Figures of rows changed since never land in the chart of what the grid holds now.
TEST_P(FiguresAfterAChange, NeverReachTheChart) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_TRUE(chart.smallAssayFiguresPending());
    platform.messageAnswers = {kAnswerNo};  // New: do not save
    GetParam().change(analysis);
    // What the window holds after the change but before the late job ends; both branches below
    // compare against it.
    const std::string shownBefore = view.shownTitle;
    // After an edit or New there is no chart and this is empty; after another analysis it holds
    // the new chart's panel, still with the line that its figures are on their way.
    const std::optional<std::string> panelBefore = chart.chart() != nullptr ? std::optional(panelText(*chart.chart()))
                                                                            : std::nullopt;
    platform.calls.clear();
    // Ends the job of the first analysis, whose rows are no longer those of the grid.
    ASSERT_TRUE(platform.finishBackgroundJob());
    if (panelBefore) {
        // Another analysis: its own figures come next, these not at all.
        EXPECT_EQ(platform.callsStartingWith("runInBackground").size(), 1u);
        EXPECT_EQ(panelText(*chart.chart()), *panelBefore);
        // Now the figures of the second analysis arrive, and the waiting line has to be gone.
        platform.finishBackgroundJobs();
        EXPECT_EQ(panelText(*chart.chart()).find(kFiguresOnTheirWay), std::string::npos);
    } else {
        // Nothing is charted, so the end of the old job has no successor to start and leaves the
        // placeholder.
        EXPECT_TRUE(platform.callsStartingWith("runInBackground").empty());
        EXPECT_EQ(view.shownTitle, shownBefore);
        EXPECT_FALSE(chart.hasChart());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FiguresAfterAChange,
                         ::testing::Values(LateChange{"a cell typed",
                                                      [](AnalysisController& a) { a.cellChangedByUser(2, 2, "13"); }},
                                           LateChange{"New", [](AnalysisController& a) { a.subFileNew(); }},
                                           LateChange{"another analysis",
                                                      [](AnalysisController& a) {
                                                          // Typing alone would leave no chart; analysing after
                                                          // it puts a new chart on show while the first job
                                                          // still waits.
                                                          a.cellChangedByUser(2, 2, "13");
                                                          a.subAnalyze();
                                                      }}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// Figures that come while the save or print dialog is open are in what is
// written and printed.
TEST_F(ChartControllerTest, FiguresThatComeDuringADialogAreInThePicture) {
    chart.shown();
    analyzeWorkedExample();
    ASSERT_TRUE(chart.smallAssayFiguresPending());
    // The platform runs this before it answers a dialog, so the figures come after the command has
    // begun and before the picture is made. A chart picked before the dialog would lack them.
    platform.whileModalOpen = [this] { platform.finishBackgroundJobs(); };
    platform.saveAnswers = {path("spleen.png")};
    chart.subFileSave();
    ASSERT_TRUE(view.pictured);
    const std::string whole = panelText(workedExampleInOneGo(analysis.lastResult()));
    EXPECT_EQ(panelText(*view.pictured), whole);
    // 14 is changed to 13 and back: the rows end as they were, but the edits count as changes. The
    // analysis is thus made anew with its figures pending again, and the expected panel is still
    // the same.
    analysis.cellChangedByUser(2, 2, "13");
    analysis.cellChangedByUser(2, 2, "14");
    analysis.subAnalyze();
    ASSERT_TRUE(chart.smallAssayFiguresPending());
    chart.subFilePrint();
    EXPECT_EQ(panelText(*view.pictured), whole);
}

TEST_F(ChartControllerTest, AChartThatFailsWhenItsFiguresComeDuringADialogIsNotWritten) {
    ChartMaking making = defaultChartMaking();
    // The first chart succeeds; the second, made when the figures come, runs out of memory. The
    // count lives in the lambda itself, which is why it is mutable.
    making.chart = [made = 0](std::span<const ChartAnalysis> analyses, const ChartOptions& options) mutable {
        if (++made > 1) throw std::bad_alloc();
        return buildChart(analyses, options);
    };
    chart.setChartMaking(making);
    chart.shown();
    analyzeWorkedExample();
    platform.whileModalOpen = [this] { platform.finishBackgroundJobs(); };
    platform.saveAnswers = {path("spleen.png")};
    // While the dialog is open the job ends, the second chart throws and the controller is left
    // without one. It has to look again after the dialog, although a path was chosen.
    chart.subFileSave();
    EXPECT_FALSE(view.pictured);
    EXPECT_FALSE(std::filesystem::exists(path("spleen.png")));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Titrex ERROR #7");
}

TEST_F(ChartControllerTest, OneComputationRunsAtATime) {
    chart.shown();
    analyzeWorkedExample();
    analysis.cellChangedByUser(2, 2, "13");
    analysis.subAnalyze();
    analysis.cellChangedByUser(2, 2, "12");
    analysis.subAnalyze();
    // Three analyses have been made, but the first computation still holds the only place; the
    // later ones wait in the controller, not in the platform.
    EXPECT_EQ(platform.backgroundJobs.size(), 1u);
    platform.finishBackgroundJob();  // of the first: the last analysis's starts
    EXPECT_EQ(platform.backgroundJobs.size(), 1u);
    platform.finishBackgroundJob();
    EXPECT_TRUE(platform.backgroundJobs.empty());
    EXPECT_FALSE(chart.smallAssayFiguresPending());
    // Two computations for three analyses: the second analysis was replaced before its turn came
    // and is skipped.
    EXPECT_EQ(platform.callsStartingWith("runInBackground").size(), 2u);
}

// Figures no longer wanted are asked to end: of an analysis replaced since,
// or of a window whose logic has gone; those still wanted are not.
TEST_F(ChartControllerTest, TheFiguresOfAnAnalysisReplacedOrGoneAreAskedToEnd) {
    std::vector<bool> stopAsked;
    ChartMaking making = defaultChartMaking();
    // Notes whether a stop was already asked for when the computation begins, and gives back empty
    // figures at once.
    making.smallAssayFigures = [&stopAsked](const DilutionSet&, const AnalysisResult*, StopToken stop) {
        stopAsked.push_back(stop.stop_requested());
        return std::optional<SmallAssayFigures>(SmallAssayFigures{});
    };
    chart.setChartMaking(making);
    chart.shown();
    analyzeWorkedExample();
    analysis.cellChangedByUser(2, 2, "13");
    analysis.subAnalyze();
    // By now the first analysis has been replaced, so its computation finds the stop asked for:
    // the first true.
    platform.finishBackgroundJob();  // the first analysis's, and then the second's starts
    // The second analysis is still the one on show, so its computation runs unasked: the false.
    platform.finishBackgroundJob();
    {
        RecordingChartView otherView(platform);
        ChartController other(platform, otherView, settings, analysis.document());
        other.setChartMaking(making);
        analysis.setFollower(&other);
        other.shown();
        analysis.cellChangedByUser(2, 2, "12");
        analysis.subAnalyze();
        // The other controller ends with this block, so the analysis must go back to a follower
        // that lives on.
        analysis.setFollower(&chart);
    }
    // This job belongs to the controller just destroyed, whose end asked it to stop: the last
    // true.
    platform.finishBackgroundJob();
    EXPECT_EQ(stopAsked, (std::vector<bool>{true, false, true}));
}

TEST_F(ChartControllerTest, AWindowGoneBeforeItsFiguresCameIsLeftAlone) {
    {
        RecordingChartView otherView(platform);
        ChartController other(platform, otherView, settings, analysis.document());
        analysis.setFollower(&other);
        other.shown();
        analyzeWorkedExample();
        // Makes sure that a job is really waiting when the controller and its view go out of
        // scope.
        ASSERT_TRUE(other.smallAssayFiguresPending());
        analysis.setFollower(&chart);
    }
    platform.calls.clear();
    // The job is still in the platform's queue and still runs. Its end must notice that its
    // controller is gone and record nothing from the destroyed view.
    EXPECT_TRUE(platform.finishBackgroundJob());
    EXPECT_TRUE(platform.callsStartingWith("chart.").empty());
}

// ---- failures

struct ChartFailure {
    // raise throws the exception to be met, and title is the caption that the message box must
    // then have.
    const char* name;
    void (*raise)();
    const char* title;
};

class AFailedChart : public ChartControllerTest, public ::testing::WithParamInterface<ChartFailure> {};

// Rows the figures cannot take end no program: the window says so, and the
// typed rows, the report and the changed flag stay as they were.
TEST_P(AFailedChart, SaysSoAndLeavesTheDocumentAsItWas) {
    ChartMaking making = defaultChartMaking();
    // The return type is written out because an empty brace list gives the compiler nothing to
    // deduce it from. That return is not reached, as raise throws.
    making.chart = [raise = GetParam().raise](std::span<const ChartAnalysis>, const ChartOptions&) -> Chart {
        raise();
        return {};
    };
    chart.setChartMaking(making);
    // Analysed while the window is closed, so the failing computation is first called by shown()
    // below.
    analyzeWorkedExample();
    // A copy, not a reference: it must keep the state from before the failure while after, below,
    // refers to the live document.
    const AnalysisDocument before = analysis.document();
    platform.calls.clear();
    chart.shown();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "An error occurred making the chart.");
    EXPECT_EQ(platform.messages[0].title, GetParam().title);
    EXPECT_EQ(platform.messages[0].style, kStyleExclamationOk);
    EXPECT_EQ(platform.calls.front(), "busy(on)");
    EXPECT_EQ(platform.callsStartingWith("busy").back(), "busy(off)");
    // The first busy(off) has to come before the first message box, so that the user does not
    // answer it under the busy pointer.
    EXPECT_LT(std::find(platform.calls.begin(), platform.calls.end(), "busy(off)") - platform.calls.begin(),
              std::find_if(platform.calls.begin(), platform.calls.end(), [](const std::string& c) {
                  return c.starts_with("messageBox");
              }) - platform.calls.begin());
    EXPECT_FALSE(chart.hasChart());
    EXPECT_EQ(view.shownTitle, "The chart of this analysis could not be made.");
    // A chart that failed must not ask for small-assay figures either.
    EXPECT_TRUE(platform.backgroundJobs.empty());
    const AnalysisDocument& after = analysis.document();
    EXPECT_EQ(after.resultsText, before.resultsText);
    EXPECT_EQ(after.analysisChanged, before.analysisChanged);
    EXPECT_EQ(documentTableText(after), documentTableText(before));
    // Once said, not again until the window opens anew.
    analysis.cellChangedByUser(1, 1, "1000");
    // Copying finds no chart and does nothing; it must not try to make one again, which would
    // bring a second box.
    chart.subFileCopy();
    EXPECT_EQ(platform.messages.size(), 1u);
}

// The error number in the title depends on the kind of exception: bad_alloc is told as 7, a
// RunTimeError keeps its own number, here 6 for overflow, and a length_error becomes 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, AFailedChart,
    ::testing::Values(ChartFailure{"out of memory", [] { throw std::bad_alloc(); }, "Titrex ERROR #7"},
                      ChartFailure{"an overflow", [] { throw RunTimeError(kErrOverflow); }, "Titrex ERROR #6"},
                      ChartFailure{"a length error", [] { throw std::length_error("vector"); }, "Titrex ERROR #51"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

TEST_F(ChartControllerTest, FailedSmallAssayFiguresLeaveTheChartWithANote) {
    ChartMaking making = defaultChartMaking();
    // Only the second step fails here; the chart itself is made as usual.
    making.smallAssayFigures = [](const DilutionSet&, const AnalysisResult*,
                                  StopToken) -> std::optional<SmallAssayFigures> { throw std::bad_alloc(); };
    chart.setChartMaking(making);
    chart.shown();
    analyzeWorkedExample();
    platform.finishBackgroundJobs();
    ASSERT_TRUE(chart.hasChart());
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    // The failure is told in a line of the panel and not in a box, because the chart is still good
    // without the exact figures.
    EXPECT_NE(panelText(*chart.chart()).find("The exact figures could not be made (Titrex ERROR #7)."),
              std::string::npos);
    EXPECT_TRUE(platform.messages.empty());
}

// Doses far apart: whatever the figures make of them, pressing Chart ends
// no program and changes no row.
TEST_F(ChartControllerTest, DosesFarApartEndNothingAndChangeNoRow) {
    // The ratio of these doses, 1e400, is beyond the range of a double, and so is the square of
    // the larger one; the square of the smaller one becomes zero.
    typeRows({{"1e200", "1", "2"}, {"1e-200", "1", "2"}});
    analysis.subAnalyze();
    const std::string table = documentTableText(analysis.document());
    // The analysis may have shown a box of its own, and only those of the chart are counted below.
    platform.messages.clear();
    EXPECT_NO_THROW({
        chart.shown();
        platform.finishBackgroundJobs();
    });
    // Two outcomes are allowed: a chart, or just one box with an error number. An exception that
    // escapes or a window that stays silent is not.
    EXPECT_TRUE(chart.hasChart() ||
                (platform.messages.size() == 1 && platform.messages[0].title.starts_with("Titrex ERROR #")));
    EXPECT_EQ(documentTableText(analysis.document()), table);
}

// ---- an opened report

TEST_F(ChartControllerTest, AnOpenedReportIsChartedFromItsTableWithoutChangingTheDocument) {
    analyzeWorkedExample();
    // Kept from the live analysis, as New and the opened file replace what the controller holds.
    const std::optional<AnalysisResult> result = analysis.lastResult();
    const std::string file = path("spleen.txa");
    platform.saveAnswers = {file};
    analysis.subFileSave();
    ASSERT_FALSE(analysis.analysisChanged());
    platform.messageAnswers = {kAnswerNo};
    // Empties the grid first, so that what is charted later can only come from the file.
    analysis.subFileNew();
    analysis.loadAnalysisFile(file);
    const AnalysisDocument opened = analysis.document();
    ASSERT_TRUE(hasResults(opened));
    platform.messages.clear();
    chart.shown();
    platform.finishBackgroundJobs();
    EXPECT_TRUE(platform.messages.empty());
    ASSERT_TRUE(view.showsChart);
    EXPECT_EQ(view.shownTitle, kWorkedTitle);
    // The chart made from the opened report has to match the one from the live result, exact
    // figures included, so nothing may be lost on the way through the file.
    EXPECT_EQ(panelText(*chart.chart()), panelText(workedExampleInOneGo(result)));
    EXPECT_FALSE(analysis.analysisChanged());
    EXPECT_EQ(analysis.document().resultsText, opened.resultsText);
    // The title bar shows the path in lower case, and charting must not mark the document as
    // changed there.
    EXPECT_EQ(platform.caption, "Titrex - [" + lowerCaseText(file) + "]");
}

TEST_F(ChartControllerTest, AnOpenedReportEditedSinceIsNotCharted) {
    analyzeWorkedExample();
    const std::string file = path("spleen.txa");
    platform.saveAnswers = {file};
    analysis.subFileSave();
    platform.messageAnswers = {kAnswerNo};
    analysis.subFileNew();
    analysis.loadAnalysisFile(file);
    // Edited while the chart window is still closed: on opening, the controller must see that the
    // report's results no longer belong to the rows.
    analysis.cellChangedByUser(2, 2, "13");
    chart.shown();
    EXPECT_FALSE(view.showsChart);
    EXPECT_EQ(view.shownTitle, "Analyze the data first.");
}

}  // namespace
}  // namespace titrex
