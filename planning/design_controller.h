#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_document.h"
#include "analysis/analysis_follower.h"
#include "planning/design_inputs.h"
#include "planning/design_view.h"
#include "platform/app_settings.h"
#include "platform/design_commands.h"
#include "platform/platform.h"
#include "statistics/stop_request.h"

namespace titrex {

// The Design window's logic: the plan of the next assay, made again
// whenever a field changes, off the window's thread (the platform's
// runInBackground) so that typing never waits: first the design and its
// large-sample figures, then the exact coverage, which may take a second
// and is stopped and dropped once the fields have changed again. The current analysis is the pilot where the user wants
// it (and when the window first opens, if there is one). Save writes the
// plan as text or CSV, Print prints it with its plate map, Copy puts the
// text on the clipboard.
class DesignController : public AnalysisFollower, public DesignCommands {
public:
    // `document` is the analysis window's, for the names of the files.
    DesignController(Platform& platform, DesignView& view, AppSettings& settings, const AnalysisDocument& document);
    ~DesignController() override;

    // The window was shown; hidden (its own close box, or closeWindow).
    void shown();
    void hidden();
    bool isShown() const { return m_shown; }

    // The user changed a field.
    void inputsChanged(const DesignInputs& inputs);
    // The plate the plate map shows, from 0.
    void plateChosen(int plate);

    const DesignInputs& inputs() const { return m_inputs; }
    const AssayPlan* plan() const { return m_plan ? m_plan.get() : nullptr; }
    bool coveragePending() const { return m_coveragePending; }
    // A plan or its coverage is still being made.
    bool working() const { return m_planPending || m_coveragePending; }
    // The plan as Save (as text), Copy and Print give it: lines ending in
    // CR LF, the plate map after the figures.
    std::string documentText() const;

    // AnalysisFollower
    void analyzed(const std::string& name, const DilutionSet& checkedRows,
                  const std::optional<AnalysisResult>& result) override;
    void analysisOutdated() override;
    void analysisReplaced() override;

    // DesignCommands
    void subFileCopy() override;
    void subFilePrint() override;
    void subFileSave() override;
    bool hasPlan() const override { return m_plan != nullptr; }
    void setPlanListener(std::function<void()> changed) override { m_planChanged = std::move(changed); }

private:
    // The plan of the fields as they stand, started off the thread.
    void replan();
    void planned(std::uint64_t generation, const PlanOutcome& outcome);
    void covered(std::uint64_t generation, std::shared_ptr<AssayPlan> plan);
    void show();
    void dropPlan();
    void stopJobs();
    void tellListener();
    void pilotChanged();
    // The fields, and the plan, of the pilot as it now stands.
    void followPilot();
    PlateMap shownPlateMap() const;

    Platform& m_platform;
    DesignView& m_view;
    AppSettings& m_settings;
    const AnalysisDocument& m_document;
    DesignInputs m_inputs;
    std::optional<PilotAssay> m_pilot;
    bool m_shown = false;
    bool m_everShown = false;
    std::shared_ptr<const AssayPlan> m_plan;
    int m_plate = 0;
    // Each plan made counts one on; a job's result of an earlier count is
    // no longer wanted.
    std::uint64_t m_generation = 0;
    StopSource m_stop;
    bool m_planPending = false;
    bool m_coveragePending = false;
    std::function<void()> m_planChanged;
    bool m_told = false;  // hasPlan() as the listener last heard it
    // A job's end finds the controller through this, never once it is gone.
    std::shared_ptr<DesignController*> m_self = std::make_shared<DesignController*>(this);
};

// What the window says while its fields give no plan yet.
inline constexpr const char* kDesignPrompt =
    "Type the frequency (1 in how many cells), or the two ends of a range, to plan the next assay.";
inline constexpr const char* kCoveragePending = "Counting the exact coverage of every design...";

}  // namespace titrex
