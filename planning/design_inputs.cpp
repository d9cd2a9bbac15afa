/*
 * Turns the typed fields of the Design window into a plan request, and a plan's refusal or a
 * pilot's interval back into fields. designRequest() checks only that the texts are present where
 * needed and are numbers; values pass on unjudged, and a refusal by the planner finds its field
 * through fieldOf(). showPilotRange() works the other way, writing a pilot's interval as the texts
 * of the range.
 */
#include "planning/design_inputs.h"

#include <cmath>

#include "engine/number_format.h"
#include "engine/text_helpers.h"
#include "planning/plan_inputs.h"

namespace titrex {

namespace {

bool blank(const std::string& text) { return trimSpacesAndTabs(text).empty(); }

}  // namespace

DesignRequest designRequest(const DesignInputs& inputs, const std::optional<PilotAssay>& pilot) {
    DesignRequest outcome;
    // The first field refused ends the check, so one error is reported at a time; outcome.request
    // is still empty then, which is how the caller tells a refusal.
    const auto refuse = [&](DesignField field, std::string error) {
        outcome.field = field;
        outcome.error = std::move(error);
        return outcome;
    };
    PlanRequest request;
    if (inputs.fromAnalysis) {
        if (!pilot) return refuse(DesignField::kFromAnalysis, "There is no analysis to start from: analyze the data first.");
        // The range fields are not read here, even if they hold text: the request carries the
        // pilot itself, not its rounded interval.
        request.pilot = *pilot;
    } else {
        if (blank(inputs.commoner)) return refuse(DesignField::kCommoner, "Type the frequency, 1 in how many cells.");
        const std::optional<double> commoner = parsePlanNumber(inputs.commoner);
        if (!commoner) return refuse(DesignField::kCommoner, "The frequency is not a number.");
        if (blank(inputs.rarer)) {
            request.frequency = *commoner;
        } else {
            const std::optional<double> rarer = parsePlanNumber(inputs.rarer);
            if (!rarer) return refuse(DesignField::kRarer, "The range's rarer end is not a number.");
            // Two equal ends are one frequency: 5000 and 5000 give the frequency 5000, while 5000
            // and 20000 give the range {5000, 20000}. The ends are passed on in the order of the
            // fields.
            if (*rarer == *commoner)
                request.frequency = *commoner;
            else
                request.range = std::pair{*commoner, *rarer};
        }
    }
    // Exactly one of precision and wells is set; the other field is ignored, even when its text is
    // no number.
    if (inputs.byPrecision) {
        request.precision = parsePlanNumber(inputs.precision);
        if (!request.precision) return refuse(DesignField::kPrecision, "The precision is not a number (as 1.5).");
    } else {
        request.wells = parsePlanWholeNumber(inputs.wells);
        if (!request.wells) return refuse(DesignField::kWells, "The wells are not a whole number.");
    }
    // Blank leaves the limit as PlanRequest starts it; the doses and the highest dose below work
    // the same way.
    if (!blank(inputs.dilution)) {
        request.limits.dilutionFactor = parsePlanNumber(inputs.dilution);
        if (!request.limits.dilutionFactor) return refuse(DesignField::kDilution, "The dilution factor is not a number.");
    }
    if (!blank(inputs.doses)) {
        request.limits.mostDoses = parsePlanWholeNumber(inputs.doses);
        if (!request.limits.mostDoses) return refuse(DesignField::kDoses, "The doses are not a whole number.");
    }
    if (!blank(inputs.highestDose)) {
        request.limits.highestDose = parsePlanNumber(inputs.highestDose);
        if (!request.limits.highestDose) return refuse(DesignField::kHighestDose, "The highest dose is not a number.");
    }
    request.limits.rowWells = inputs.rowWells;
    // The power counts only with a ratio to detect, so a bad power is not reported while that
    // field is blank.
    if (!blank(inputs.detect)) {
        request.detectRatio = parsePlanNumber(inputs.detect);
        if (!request.detectRatio) return refuse(DesignField::kDetect, "The ratio to detect is not a number.");
        const std::optional<double> power = parsePlanNumber(inputs.power);
        if (!power) return refuse(DesignField::kPower, "The power is not a number (as 0.8).");
        request.power = *power;
    }
    outcome.request = std::move(request);
    return outcome;
}

DesignField fieldOf(PlanInput input) {
    switch (input) {
    case PlanInput::kKnowledge:
    case PlanInput::kFrequency: return DesignField::kCommoner;
    case PlanInput::kRange: return DesignField::kRarer;
    case PlanInput::kPilot: return DesignField::kFromAnalysis;
    case PlanInput::kWells: return DesignField::kWells;
    case PlanInput::kPrecision: return DesignField::kPrecision;
    case PlanInput::kDilution: return DesignField::kDilution;
    case PlanInput::kDoses: return DesignField::kDoses;
    case PlanInput::kHighestDose: return DesignField::kHighestDose;
    case PlanInput::kRow: return DesignField::kRow;
    case PlanInput::kDetect: return DesignField::kDetect;
    case PlanInput::kPower: return DesignField::kPower;
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // can warn of an input left out.
    return DesignField::kCommoner;
}

// A proportion p reads as 1 in 1/p, which swaps the ends: bounds of 0.0001 and 0.0005 give 10000
// as the rarer end and 2000 as the commoner. The commoner end is held at 1 or more, as an upper
// bound above 1 would give less than 1 cell.
void showPilotRange(DesignInputs& inputs, const PilotAssay& pilot) {
    inputs.commoner = formatGrouped(std::max(1.0, 1 / pilot.upperProportion95));
    inputs.rarer = formatGrouped(1 / pilot.lowerProportion95);
}

}  // namespace titrex
