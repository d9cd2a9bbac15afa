/*
 * Keeps a plan in step with the fields and the current analysis. A change while the window is
 * shown ends in replan(), which drops running jobs, turns the fields into a request and starts the
 * plan in the background. planned() then shows the result and starts the coverage on a copy, and
 * covered() puts that copy in the plan's place. A generation count ties both jobs to the fields
 * they were started for. An analysis that arrives while the window is hidden is only remembered
 * until the next shown(). Saving, printing and copying use the plan held at that moment.
 */
#include "planning/design_controller.h"

#include <cctype>

#include "analysis/analysis_output.h"
#include "engine/text_helpers.h"
#include "files/text_file.h"
#include "planning/pilot_from_analysis.h"
#include "planning/plan_text.h"
#include "platform/document_output.h"

namespace titrex {

namespace {

const char* const kDialogTitle = "Titrex Plan";
const char* const kPlanFilter = "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv";

// A refusal of the plan as the window's sentence.
std::string sentence(std::string text) {
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

// The dot must come after the last slash, so that a folder's dot does not count: "/a.csv/plan" has
// its dot at 2 and its slash at 6 and is no CSV file, while "/a/plan.CSV" is one.
bool endsWithCsv(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
           lowerCaseText(std::string_view(path).substr(dot)) == ".csv";
}

}  // namespace

DesignController::DesignController(Platform& platform, DesignView& view, AppSettings& settings,
                                   const AnalysisDocument& document)
    : m_platform(platform), m_view(view), m_settings(settings), m_document(document) {}

// Asks a running coverage to stop. m_self is the last member declared and so the first destroyed;
// a job's end that still comes finds its weak pointer empty and does nothing.
DesignController::~DesignController() { m_stop.request_stop(); }

void DesignController::shown() {
    m_shown = true;
    // The first time, the fields start from the current analysis.
    if (!m_everShown) {
        m_everShown = true;
        // Later openings skip this, so the user's own choice of the pilot survives closing the
        // window.
        m_inputs.fromAnalysis = m_pilot.has_value();
    }
    // An analysis while the window was closed: its interval now, or none.
    followPilot();
}

void DesignController::hidden() {
    m_shown = false;
    stopJobs();
}

void DesignController::inputsChanged(const DesignInputs& inputs) {
    // Compared before m_inputs is overwritten. Only the switch from off to on fills in the pilot's
    // interval; rewriting the fields on every change would disturb the user's typing.
    const bool pilotNow = inputs.fromAnalysis && !m_inputs.fromAnalysis;
    m_inputs = inputs;
    if (pilotNow && m_pilot) {
        showPilotRange(m_inputs, *m_pilot);
        m_view.showInputs(m_inputs, true);
    }
    replan();
}

void DesignController::plateChosen(int plate) {
    m_plate = plate;
    show();
}

// After this no earlier job can change the plan. The coverage is asked to stop; planAssay takes no
// stop token, so it runs to its end and its result is dropped by the generation.
void DesignController::stopJobs() {
    m_stop.request_stop();
    // A source once asked to stop stays stopped, so the next coverage needs a new one.
    m_stop = StopSource();
    ++m_generation;
    m_planPending = false;
    m_coveragePending = false;
}

void DesignController::replan() {
    stopJobs();
    // A hidden window starts no job and keeps the plan it had; shown() comes back here through
    // followPilot().
    if (!m_shown) return;
    const DesignRequest request = designRequest(m_inputs, m_pilot);
    if (!request.request) {
        dropPlan();
        // Fields nobody has filled in yet get the prompt instead of an error.
        const bool untouched = m_inputs.commoner.empty() && m_inputs.rarer.empty() && !m_inputs.fromAnalysis;
        m_view.showStatus(untouched ? kDesignPrompt : request.error, request.field);
        return;
    }
    const std::uint64_t generation = m_generation;
    auto outcome = std::make_shared<PlanOutcome>();
    // Weak, so that a waiting job neither keeps the controller's handle alive nor reaches a
    // controller that is gone.
    const std::weak_ptr<DesignController*> self = m_self;
    m_planPending = true;
    // The work holds its own copies: nothing of the window.
    m_platform.runInBackground([planRequest = *request.request, outcome] { *outcome = planAssay(planRequest); },
                               [self, generation, outcome] {
                                   if (const auto controller = self.lock()) (*controller)->planned(generation, *outcome);
                               });
}

void DesignController::planned(std::uint64_t generation, const PlanOutcome& outcome) {
    // The fields changed after this job began: a job of generation 4 that ends when the count is 5
    // is ignored, and the pending flags now belong to the newer job.
    if (generation != m_generation) return;
    m_planPending = false;
    if (outcome.error) {
        dropPlan();
        m_view.showStatus(sentence(outcome.error->text), fieldOf(outcome.error->input));
        return;
    }
    m_plan = std::make_shared<const AssayPlan>(*outcome.plan);
    m_plate = 0;
    show();
    tellListener();
    // The coverage on a copy of its own, which the window takes once done.
    m_coveragePending = true;
    m_view.showStatus(kCoveragePending, std::nullopt);
    // The job writes into this copy while the window goes on reading m_plan, so the two threads
    // never share a plan being changed.
    auto covered = std::make_shared<AssayPlan>(*m_plan);
    auto done = std::make_shared<bool>(false);
    const std::weak_ptr<DesignController*> self = m_self;
    m_platform.runInBackground(
        [covered, done, stop = m_stop.get_token()] { *done = addPlanCoverage(*covered, stop); },
        [self, generation, covered, done] {
            // A coverage that did not finish leaves its copy incomplete, so the plan without
            // coverage stays.
            if (!*done) return;
            if (const auto controller = self.lock()) (*controller)->covered(generation, covered);
        });
}

void DesignController::covered(std::uint64_t generation, std::shared_ptr<AssayPlan> plan) {
    if (generation != m_generation) return;
    m_coveragePending = false;
    // m_plate is left alone, since the user may have chosen another plate while the coverage was
    // counted; only a new plan goes back to plate 0.
    m_plan = std::move(plan);
    show();
    m_view.showStatus("", std::nullopt);
}

// Needs a plan: callers check m_plan first.
PlateMap DesignController::shownPlateMap() const {
    return plateMap(m_plan->proposed.doses, m_plan->limits.rowWells, m_plate);
}

void DesignController::show() {
    if (!m_shown) return;
    if (!m_plan) {
        m_view.showPlan(nullptr, nullptr);
        return;
    }
    const PlateMap map = shownPlateMap();
    m_view.showPlan(m_plan.get(), &map);
}

void DesignController::dropPlan() {
    m_plan.reset();
    show();
    tellListener();
}

void DesignController::tellListener() {
    if (hasPlan() == m_told) return;
    // Set before the call, so that a listener that leads back here finds the new state already
    // noted. Replacing one plan with another tells it nothing, as hasPlan() stays true.
    m_told = hasPlan();
    if (m_planChanged) m_planChanged();
}

std::string DesignController::documentText() const {
    if (!m_plan) return {};
    std::string text = planText(*m_plan) + "\n" + plateMapText(shownPlateMap());
    // Done once on the joined text, so the plan, the separating line end and the plate map all get
    // the same line ends.
    makeCrLfLineEnds(text);
    return text;
}

void DesignController::analyzed(const std::string&, const DilutionSet& checkedRows,
                                const std::optional<AnalysisResult>& result) {
    // Cleared first, so an analysis without a result, or one that gives no pilot, leaves none of
    // the previous one behind.
    m_pilot.reset();
    if (result) m_pilot = pilotFromAnalysis(checkedRows, *result);
    pilotChanged();
}

void DesignController::analysisOutdated() {
    // With no pilot nothing the plan rests on has changed, so a running job is not restarted.
    if (!m_pilot) return;
    m_pilot.reset();
    pilotChanged();
}

void DesignController::analysisReplaced() { analysisOutdated(); }

void DesignController::pilotChanged() {
    if (m_shown) followPilot();
}

void DesignController::followPilot() {
    // Without a pilot the fields keep its interval as a plain range.
    if (m_inputs.fromAnalysis) {
        if (m_pilot)
            showPilotRange(m_inputs, *m_pilot);
        else
            m_inputs.fromAnalysis = false;
    }
    m_view.showInputs(m_inputs, m_pilot.has_value());
    replan();
}

void DesignController::subFileSave() {
    if (!m_plan) return;
    FileDialogRequest request;
    request.title = kDialogTitle;
    request.filter = kPlanFilter;
    request.defaultExtension = "txt";
    request.proposedName = analysisBaseName(m_document) + " plan.txt";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    const std::optional<std::string> path = m_platform.saveFileDialog(request);
    if (!path) return;
    // The folder is read after the dialog has returned and before writing, so it is remembered
    // even when the write fails.
    m_settings.dataDirectory = m_platform.currentFolder();
    const std::string content = endsWithCsv(*path) ? planCsv(*m_plan) : documentText();
    const auto write = [&](const std::string& target) { return writeFileAtomically(target, content); };
    if (writeChosenFile(m_platform, *path, "plan", write)) endOutput(m_platform);
}

void DesignController::subFilePrint() {
    if (!m_plan) return;
    if (!m_platform.printDialog(analysisFileIn(m_settings.dataDirectory, m_document, " plan.pdf"))) return;
    // Only after the print dialog was accepted: cancelling returns above with the pointer
    // unchanged.
    m_platform.busy(true);
    // The printout draws the plate map: the text goes without its own.
    std::string text = planText(*m_plan);
    makeCrLfLineEnds(text);
    endPrint(m_platform, "plan", m_view.printPlan(text, shownPlateMap()));
}

void DesignController::subFileCopy() {
    if (!m_plan) return;
    m_platform.busy(true);
    m_platform.setClipboardText(documentText());
    endOutput(m_platform);
}

}  // namespace titrex
