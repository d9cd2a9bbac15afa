#pragma once

#include <optional>
#include <string>
#include <vector>

#include "statistics/assay_design.h"
#include "statistics/design_criterion.h"
#include "statistics/design_figures.h"
#include "statistics/stop_request.h"

namespace titrex {

// An analysis to build on: its doses (pooled) become the first stage, its
// report's 95% interval the range.
struct PilotAssay {
    std::vector<PlannedDose> doses;
    double proportion = 0;
    double lowerProportion95 = 0, upperProportion95 = 0;
};

// What the lab asks of a plan: what it knows of f (one of a first
// estimate, a range or a pilot), the wells to spend or the precision to
// reach, what it can do, and optionally the two groups to tell apart.
struct PlanRequest {
    std::optional<double> frequency;  // 1 in N: N
    // 1 in A to the rarer 1 in B: {A, B}.
    std::optional<std::pair<double, double>> range;
    std::optional<PilotAssay> pilot;
    std::optional<int> wells;  // kDefaultPlannedWells when neither this nor a precision is given
    std::optional<double> precision;  // the 95% interval within this factor of the estimate
    DesignLimits limits;
    std::optional<double> detectRatio;
    double power = 0.8;
};

inline constexpr int kDefaultPlannedWells = 96;
inline constexpr int kMostPlannedDoses = 100;
// Ranges wider than this would only make the search long: no assay is
// planned across more.
inline constexpr double kWidestRange = 1e12;

// The input a refusal is about, so that a command can name its option and
// a window its field.
enum class PlanInput { kKnowledge, kFrequency, kRange, kPilot, kWells, kPrecision, kDilution, kDoses, kHighestDose, kRow, kDetect, kPower };

struct PlanInputError {
    PlanInput input = PlanInput::kKnowledge;
    std::string text;
};

// A design with its promises at the range's commoner end, middle and rarer
// end (once, for one frequency), in increasing frequency 1/f.
struct PlannedDesign {
    std::string name;
    std::vector<PlannedDose> doses;
    std::vector<ExpectedFigures> expected;
    double meanLogInformation = 0;  // the criterion, of both stages
    int wells() const;
};

// A design people use, beside the proposed one.
struct PlanAlternative {
    PlannedDesign design;
    // The wells it would need (whole rows) to match the proposed design:
    // to reach the asked precision over the whole range where one was
    // asked, else the same mean log information over the range (the same
    // geometric mean S.E. of ln f); nothing beyond 10^9.
    std::optional<long long> wellsForSamePrecision;
};

inline constexpr const char* kTwoFoldName = "2-fold";
inline constexpr const char* kTenFoldName = "10-fold";
inline constexpr const char* kPilotName = "pilot";
inline constexpr int kTwoFoldDoses = 8;
inline constexpr int kTenFoldDoses = 4;

struct TwoGroupPlan {
    double ratio = 0;
    double power = 0;
    int wellsPerGroup = 0;
    double commonerProportion = 0, rarerProportion = 0;  // where the groups are taken to lie
};

struct AssayPlan {
    DesignPrior prior;
    std::vector<double> figureFrequencies;  // where the figures are given, in increasing frequency
    DesignLimits limits;
    std::optional<double> precision;
    PlannedDesign proposed;
    std::vector<PlanAlternative> alternatives;
    std::optional<TwoGroupPlan> twoGroups;
    std::vector<std::string> notes;
    bool coverageDone = false;
};

struct PlanOutcome {
    std::optional<AssayPlan> plan;
    std::optional<PlanInputError> error;
};

// Checks the request and plans: the design (Bayesian D-optimal,
// assay_design.h), what it and the alternatives promise (without the
// coverage, which addPlanCoverage adds), the two groups and the notes.
// Every refusal is an error naming its input.
PlanOutcome planAssay(const PlanRequest& request);

// The exact coverage of every design's figures where its assay can be
// enumerated, with a note where not; false where `stop` was asked for
// first (the plan then keeps what was done).
bool addPlanCoverage(AssayPlan& plan, StopToken stop = {});

// The frequencies the figures are given at: the range's commoner end, its
// middle in ln f and its rarer end, or the one frequency.
std::vector<double> figureFrequencies(const PlanRequest& request);

// "1 in N" as the report writes it.
std::string oneIn(double frequency);

// A design's name as the plan's sentences call it: "proposed design",
// "2-fold series", "10-fold series", "pilot's design".
std::string designTitle(const std::string& name);

}  // namespace titrex
