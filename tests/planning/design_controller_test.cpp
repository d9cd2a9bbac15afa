/*
 * Drives a DesignController with a scripted platform and a view that keeps what it was last shown.
 * Background jobs wait in the platform until a test finishes them, which lets the tests look at
 * the states in between: fields changed, plan shown, coverage added. A job that finishes a plan is
 * followed by a second one for its exact coverage. An AnalysisController on the same platform and
 * settings supplies the earlier stage, and the design controller follows it. The tests open the
 * window with shown() before they change its fields.
 */
#include "planning/design_controller.h"

#include <gtest/gtest.h>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "engine/text_helpers.h"
#include "planning/plan_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// A Design window's view that records into the platform double's calls.
class RecordingDesignView : public DesignView {
public:
    // Keeps a reference, so the platform must outlive the view.
    explicit RecordingDesignView(ScriptedPlatform& platform) : m_platform(platform) {}

    DesignInputs inputs;
    bool analysisAvailable = false;
    // Points at the plan that was passed in, not at a copy; null after the controller has shown
    // that there is none.
    const AssayPlan* plan = nullptr;
    std::optional<PlateMap> map;
    std::string status;
    std::optional<DesignField> statusField;
    // What printPlan returns. Empty stands for success, and a test sets a text to make printing
    // fail.
    std::string printedText, printFailure;

    void showInputs(const DesignInputs& shown, bool available) override {
        inputs = shown;
        analysisAvailable = available;
        m_platform.record("design.inputs(" + shown.commoner + " to " + shown.rarer + ")");
    }
    void showPlan(const AssayPlan* shown, const PlateMap* shownMap) override {
        plan = shown;
        // Copied, so that a test can read the map after the call without relying on how long the
        // caller keeps it.
        map = shownMap ? std::optional(*shownMap) : std::nullopt;
        // The two names differ from the start, so counting calls that begin with "design.plan"
        // leaves out the withdrawals.
        m_platform.record(shown ? "design.plan" : "design.noPlan");
    }
    // Keeps the latest status and does not record the call, so the order of status changes cannot
    // be checked through the platform.
    void showStatus(const std::string& text, std::optional<DesignField> field) override {
        status = text;
        statusField = field;
    }
    std::string printPlan(const std::string& text, const PlateMap&) override {
        printedText = text;
        m_platform.record("design.print");
        return printFailure;
    }
    void closeWindow() override { m_platform.record("design.close"); }

private:
    ScriptedPlatform& m_platform;
};

// The other fields keep their defaults, and the tests build on them: with these inputs alone the
// plan has 96 wells.
DesignInputs rangeInputs(const std::string& commoner, const std::string& rarer) {
    DesignInputs inputs;
    inputs.commoner = commoner;
    inputs.rarer = rarer;
    return inputs;
}

// Wires both controllers to one platform, so their jobs, dialogs and recorded calls land in the
// same lists. The order of the members matters: they are constructed as declared, and the
// controllers take references to those above them.
class DesignControllerTest : public testing::TempFolderTest {
protected:
    DesignControllerTest()
        : analysisView(platform),
          analysis(platform, analysisView, settings),
          view(platform),
          design(platform, view, settings, analysis.document()) {
        // Without this the window would not hear of typed rows or new analyses.
        analysis.setFollower(&design);
        // Counts a plan that comes or goes; the arrival of its coverage does not add to it.
        design.setPlanListener([this] { ++planChanges; });
    }

    // Leaves a finished analysis named "Spleen", a name that later shows up in the proposed file
    // name of the plan. The analysis comes last because it works on the rows typed before.
    void analyzeWorkedExample() {
        testing::typeRows(analysis, testing::kWorkedExampleRows);
        analysis.nameChangedByUser("Spleen");
        analysis.subAnalyze();
    }
    std::string path(const std::string& name) const { return m_temp.file(name); }

    ScriptedPlatform platform;
    RecordingAnalysisView analysisView;
    AppSettings settings;
    AnalysisController analysis;
    RecordingDesignView view;
    DesignController design;
    int planChanges = 0;
};

TEST_F(DesignControllerTest, WithoutAnAnalysisTheWindowAsksForTheFrequency) {
    design.shown();
    EXPECT_EQ(view.status, kDesignPrompt);
    EXPECT_EQ(view.statusField, DesignField::kCommoner);
    EXPECT_FALSE(view.analysisAvailable);
    // With no frequency there is nothing to work out, so no job is started.
    EXPECT_TRUE(platform.backgroundJobs.empty());
    EXPECT_FALSE(design.hasPlan());
}

// Follows one set of fields through both jobs. The first brings a usable plan with its plate map,
// the second replaces the pending coverage by the exact one and clears the status.
TEST_F(DesignControllerTest, PlansOffTheThreadThenAddsTheCoverage) {
    design.shown();
    design.inputsChanged(rangeInputs("1,000", "100,000"));
    // Nothing waits on the window's thread: the plan comes with its job.
    EXPECT_FALSE(design.hasPlan());
    ASSERT_EQ(platform.backgroundJobs.size(), 1u);
    ASSERT_TRUE(platform.finishBackgroundJob());
    ASSERT_NE(view.plan, nullptr);
    EXPECT_TRUE(design.hasPlan());
    EXPECT_EQ(planChanges, 1);
    EXPECT_EQ(view.plan->proposed.wells(), 96);
    // The plan is shown before its exact coverage is known, and this flag tells the two states
    // apart.
    EXPECT_FALSE(view.plan->proposed.expected[0].coverage95Exact);
    EXPECT_TRUE(design.coveragePending());
    EXPECT_EQ(view.status, kCoveragePending);
    const std::string text = planText(*view.plan);
    const std::size_t coverage = text.find("  Coverage, exact 95%");
    ASSERT_NE(coverage, std::string::npos);
    // Cuts out the coverage row, from its label to the end of the line, and checks that it ends in
    // dots while the figures are pending.
    EXPECT_TRUE(text.substr(coverage, text.find('\n', coverage) - coverage).ends_with("...")) << text;
    ASSERT_TRUE(view.map);
    EXPECT_EQ(view.map->plates, 1);
    // The coverage follows.
    ASSERT_TRUE(platform.finishBackgroundJob());
    EXPECT_FALSE(design.coveragePending());
    EXPECT_TRUE(view.plan->proposed.expected[0].coverage95Exact);
    EXPECT_EQ(view.status, "");
    EXPECT_TRUE(platform.backgroundJobs.empty());
}

// Covers two ways a result can come too late: a coverage job still queued when the fields change,
// and a plan job that ends after newer fields were given. Neither may touch what the window shows.
TEST_F(DesignControllerTest, DropsTheCoverageOfFieldsChangedSince) {
    design.shown();
    design.inputsChanged(rangeInputs("1,000", "100,000"));
    platform.finishBackgroundJob();
    ASSERT_EQ(platform.backgroundJobs.size(), 1u);  // the coverage
    DesignInputs fewer = rangeInputs("1,000", "100,000");
    // 48 wells differ from the default 96, so the number of wells tells which fields a plan came
    // from.
    fewer.wells = "48";
    design.inputsChanged(fewer);
    // The old coverage, stopped, changes nothing; the new plan comes, then
    // its own coverage.
    const std::size_t shown = platform.callsStartingWith("design.plan").size();
    // The outdated job is still in the queue and ends normally; the unchanged number of plan calls
    // shows that its result was dropped.
    ASSERT_TRUE(platform.finishBackgroundJob());
    EXPECT_EQ(platform.callsStartingWith("design.plan").size(), shown);
    EXPECT_EQ(view.plan->proposed.wells(), 96);
    // Runs the new plan and then the coverage job it starts, which is why the coverage is exact
    // afterwards.
    platform.finishBackgroundJobs();
    ASSERT_NE(view.plan, nullptr);
    EXPECT_EQ(view.plan->proposed.wells(), 48);
    EXPECT_TRUE(view.plan->proposed.expected[0].coverage95Exact);
    // A job of the older fields that ends late changes nothing.
    design.inputsChanged(rangeInputs("1,000", "10,000"));
    // Taken out of the queue by hand, so that it can be finished after the fields have changed
    // again. Its work runs first and then done, which would deliver the result.
    ScriptedPlatform::BackgroundJob late = std::move(platform.backgroundJobs.front());
    platform.backgroundJobs.clear();
    design.inputsChanged(fewer);
    late.work();
    late.done();
    EXPECT_EQ(view.plan->proposed.wells(), 48);
    platform.finishBackgroundJobs();
    // The late job planned up to 1 in 10,000, so 100,000 shows that the newer fields won.
    EXPECT_EQ(view.plan->figureFrequencies.back(), 100000);
}

// One wrong input with the field that must be named and the exact text of the status.
struct MendCase {
    const char* what;
    DesignInputs inputs;
    DesignField field;
    const char* status;
};

// Lets a table row change a field in place. The inputs come by value, and `change` is a plain
// function pointer, so the lambdas passed here cannot capture anything.
DesignInputs with(DesignInputs inputs, void (*change)(DesignInputs&)) {
    change(inputs);
    return inputs;
}

// Uses WithParamInterface because the fixture already derives from GoogleTest's Test;
// TestWithParam would bring in that base a second time.
class DesignFieldsToMend : public DesignControllerTest, public ::testing::WithParamInterface<MendCase> {};

// Starts from a good plan, so the test also shows that a wrong field withdraws the plan shown
// before.
TEST_P(DesignFieldsToMend, NameTheFieldAndLeaveNoPlan) {
    const MendCase& c = GetParam();
    design.shown();
    design.inputsChanged(rangeInputs("1,000", "100,000"));
    platform.finishBackgroundJobs();
    ASSERT_TRUE(design.hasPlan());
    design.inputsChanged(c.inputs);
    // Finishes what is queued, so the checks hold whether a field is refused at once or by its
    // job.
    platform.finishBackgroundJobs();
    EXPECT_FALSE(design.hasPlan());
    EXPECT_EQ(view.plan, nullptr);
    EXPECT_EQ(view.statusField, c.field);
    EXPECT_EQ(view.status, c.status);
    // One change for the good plan and one for its loss.
    EXPECT_EQ(planChanges, 2);
    // Save, Print and Copy have nothing to work on.
    design.subFileSave();
    design.subFilePrint();
    design.subFileCopy();
    // None of the three commands may even open its dialog or touch the clipboard without a plan.
    EXPECT_TRUE(platform.callsStartingWith("saveFileDialog").empty());
    EXPECT_TRUE(platform.callsStartingWith("printDialog").empty());
    EXPECT_TRUE(platform.callsStartingWith("setClipboardText").empty());
}

// Each row breaks a single thing and leaves the rest valid. In the precision row 1.001 appears in
// the message rounded to 1.00, and its literal is split because the escape \x97 would otherwise
// take the following digit 1 as part of itself. The row for the missing analysis works because the
// fixture starts without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignFieldsToMend,
    ::testing::Values(
        MendCase{"a frequency not a number", rangeInputs("many", ""), DesignField::kCommoner,
                 "The frequency is not a number."},
        MendCase{"a range backwards", rangeInputs("100,000", "1,000"), DesignField::kRarer,
                 "The range runs backwards: give the commoner frequency first, as 1:1000,1:100000."},
        MendCase{"no wells", with(rangeInputs("1,000", "100,000"), [](DesignInputs& i) { i.wells = "0"; }),
                 DesignField::kWells, "The wells must be a whole number from 1 to 100,000."},
        MendCase{"a dilution factor of 1",
                 with(rangeInputs("1,000", "100,000"), [](DesignInputs& i) { i.dilution = "1"; }),
                 DesignField::kDilution, "A dilution factor must be above 1."},
        MendCase{"a precision no wells reach",
                 with(rangeInputs("1,000", "100,000"), [](DesignInputs& i) { i.byPrecision = true, i.precision = "1.001"; }),
                 DesignField::kPrecision,
                 "No number of wells up to 100,000 brings the 95% interval within \xC3\x97" "1.00 over the whole range."},
        MendCase{"the analysis without one", with(rangeInputs("", ""), [](DesignInputs& i) { i.fromAnalysis = true; }),
                 DesignField::kFromAnalysis, "There is no analysis to start from: analyze the data first."}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// Takes one open window through an analysis, an edit of the grid that makes it stale and a second
// analysis. The range and the pilot's doses come from the analysis, and the doses leave the plan
// as soon as the analysis no longer holds.
TEST_F(DesignControllerTest, StartsFromTheCurrentAnalysisAsTheFirstStage) {
    analyzeWorkedExample();
    design.shown();
    EXPECT_TRUE(view.analysisAvailable);
    EXPECT_TRUE(view.inputs.fromAnalysis);
    // The report's 95% interval of the worked example: 1 in 432 to 1 in 795.
    EXPECT_EQ(view.inputs.commoner, "432");
    EXPECT_EQ(view.inputs.rarer, "795");
    platform.finishBackgroundJob();
    ASSERT_NE(view.plan, nullptr);
    EXPECT_EQ(view.plan->prior.earlierStage.size(), 4u);
    // The pilot's own design is offered as the last alternative.
    EXPECT_EQ(view.plan->alternatives.back().design.name, kPilotName);
    // A new analysis while the window is open becomes the pilot.
    testing::typeRows(analysis, {{"2000", "20", "24"}});
    // Typing in the grid is enough to withdraw the analysis, before a new one is run.
    EXPECT_FALSE(view.analysisAvailable);
    EXPECT_FALSE(view.inputs.fromAnalysis);  // its interval stays, as a plain range
    EXPECT_EQ(view.inputs.commoner, "432");
    platform.finishBackgroundJobs();
    ASSERT_NE(view.plan, nullptr);
    EXPECT_TRUE(view.plan->prior.earlierStage.empty());
    // Copied before the new analysis with the choice switched back on. It still holds the old
    // interval, yet the plan below uses the new doses.
    DesignInputs again = view.inputs;
    again.fromAnalysis = true;
    analysis.subAnalyze();
    EXPECT_TRUE(view.analysisAvailable);
    design.inputsChanged(again);
    platform.finishBackgroundJobs();
    // The typed row joins the grid: 125, 250 and 500 still stand beside the new 2000, lowest dose
    // first.
    EXPECT_EQ(view.plan->prior.earlierStage,
              (std::vector<PlannedDose>{{125, 24}, {250, 24}, {500, 24}, {2000, 24}}));
}

TEST_F(DesignControllerTest, SavesThePlanAsTextOrAsCsv) {
    design.shown();
    design.inputsChanged(rangeInputs("1,000", "100,000"));
    platform.finishBackgroundJobs();
    // The answers serve the two saves in turn. The capital letters show that the extension picks
    // the format whatever its case.
    platform.saveAnswers = {path("plan.txt"), path("plan.CSV")};
    design.subFileSave();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].title, "Titrex Plan");
    EXPECT_EQ(platform.dialogs[0].filter, "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv");
    // No analysis was named, so the word "analysis" stands where the worked example has "Spleen".
    EXPECT_EQ(platform.dialogs[0].proposedName, "analysis plan.txt");
    const std::string text = testing::fileBytes(path("plan.txt"));
    EXPECT_TRUE(text.starts_with("Plan for the next assay\r\n\r\n")) << text;
    EXPECT_NE(text.find("Plate 1 of 1\r\n"), std::string::npos);
    // Checks that the second line ends in CR LF. The first pair is at 23, so both searches start
    // at 25; the CR LF is found at 25 and the LF at 26, one further on.
    EXPECT_EQ(text.find('\n', text.find("\r\n") + 2), text.find("\r\n", text.find("\r\n") + 2) + 1);
    EXPECT_EQ(text, design.documentText());
    design.subFileSave();
    EXPECT_EQ(testing::fileBytes(path("plan.CSV")), planCsv(*design.plan()));
    // A save makes its folder the current data folder.
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    // The busy state has to be ended once the file is written.
    EXPECT_EQ(platform.callsStartingWith("busy").back(), "busy(off)");
}

// The folder in the path does not exist, so the file cannot be opened and the user must get a
// message.
TEST_F(DesignControllerTest, SaysWhenThePlanWasNotSaved) {
    design.shown();
    // An empty rarer field is accepted and means a single frequency instead of a range.
    design.inputsChanged(rangeInputs("5,000", ""));
    platform.finishBackgroundJobs();
    platform.saveAnswers = {path("no such folder/plan.txt")};
    design.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.starts_with("The Titrex plan was not saved:")) << platform.messages[0].text;
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
}

TEST_F(DesignControllerTest, PrintsAndCopiesThePlanWithItsPlateMap) {
    // The proposed print file is built from this folder and the name of the analysis.
    settings.dataDirectory = "/data";
    analyzeWorkedExample();
    design.shown();
    // Opening the window on an analysis starts the planning by itself, without a change of the
    // fields.
    platform.finishBackgroundJobs();
    design.subFilePrint();
    ASSERT_EQ(platform.printFileProposals.size(), 1u);
    EXPECT_EQ(platform.printFileProposals[0], "/data/Spleen plan.pdf");
    std::string printed = planText(*design.plan());
    // The plan's text has plain line feeds, while the view is handed CR LF.
    makeCrLfLineEnds(printed);
    EXPECT_EQ(view.printedText, printed);
    EXPECT_EQ(platform.callsStartingWith("busy").back(), "busy(off)");
    // A text returned by the view is a failure, and it is passed on to the user below the
    // controller's own sentence.
    view.printFailure = "the printer is off";
    design.subFilePrint();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "The Titrex plan was not printed:\r\n\r\nthe printer is off");
    platform.printDialogAnswers = {false};
    design.subFilePrint();
    // Three print commands, of which the first two reached the view; the failed one counts.
    EXPECT_EQ(platform.callsStartingWith("design.print").size(), 2u);  // a cancelled dialog prints nothing
    design.subFileCopy();
    EXPECT_EQ(platform.clipboard, design.documentText());
    EXPECT_NE(platform.clipboard.find("Proposed doses of the second stage\r\n"), std::string::npos);
}

TEST_F(DesignControllerTest, ShowsTheChosenPlateOfALargeDesign) {
    design.shown();
    DesignInputs inputs = rangeInputs("1,000", "100,000");
    // 240 wells at 12 to a row make 20 rows. A plate has eight, so two plates are full and the
    // third holds four.
    inputs.wells = "240";
    inputs.rowWells = 12;
    design.inputsChanged(inputs);
    // The map comes with the plan, so the coverage job can stay unfinished.
    platform.finishBackgroundJob();
    ASSERT_TRUE(view.map);
    EXPECT_EQ(view.map->plates, 3);
    // Plates are counted from 0, so 2 is the third.
    design.plateChosen(2);
    EXPECT_EQ(view.map->plate, 2);
    // 240 wells: the third plate's last four rows stay empty.
    EXPECT_EQ(view.map->dose[4 * kPlateColumns], -1);
    EXPECT_NE(view.map->dose[0], -1);
}

// What happens to the analysis while the window is closed is taken in when it opens: a new one
// becomes the pilot, and a stale one switches the choice off.
TEST_F(DesignControllerTest, AnAnalysisWhileTheWindowIsClosedIsThePilotWhenItOpensAgain) {
    analyzeWorkedExample();
    design.shown();
    platform.finishBackgroundJobs();
    design.hidden();
    testing::typeRows(analysis, {{"2000", "20", "24"}});
    analysis.subAnalyze();
    design.shown();
    EXPECT_TRUE(view.inputs.fromAnalysis);
    // The old interval would stay as a plain range if the window had been open during the edit.
    EXPECT_NE(view.inputs.commoner, "432");  // the new analysis's interval
    platform.finishBackgroundJobs();
    EXPECT_EQ(view.plan->prior.earlierStage.back(), (PlannedDose{2000, 24}));
    design.hidden();
    // A row with a dose and no counts is enough to make the analysis stale.
    testing::typeRows(analysis, {{"3000"}});  // no analysis stands for the grid now
    design.shown();
    EXPECT_FALSE(view.inputs.fromAnalysis);
}

// Closing the window stops the work under way, and a later analysis must not start any.
TEST_F(DesignControllerTest, AHiddenWindowPlansNothing) {
    design.shown();
    design.inputsChanged(rangeInputs("1,000", "100,000"));
    design.hidden();
    // Must hold at once, before the queue has been emptied.
    EXPECT_FALSE(design.working());
    // Whatever the closed window left in the queue ends here without bringing a plan.
    platform.finishBackgroundJobs();
    EXPECT_FALSE(design.hasPlan());
    analyzeWorkedExample();
    EXPECT_TRUE(platform.backgroundJobs.empty());
}

}  // namespace
}  // namespace titrex
