#pragma once

#include <optional>
#include <string>

#include "statistics/assay_plan.h"

namespace titrex {

// The Design window's fields.
enum class DesignField {
    kCommoner,  // the frequency, or the range's commoner end: 1 in ...
    kRarer,     // the range's rarer end: 1 in ... (empty for a first estimate)
    kFromAnalysis,
    kWells,
    kPrecision,
    kDilution,
    kDoses,
    kHighestDose,
    kRow,
    kDetect,
    kPower,
};

// What the fields hold, as typed: numbers as a person types them (with
// grouping commas), empty for an optional field left blank.
struct DesignInputs {
    std::string commoner, rarer;
    bool fromAnalysis = false;  // the current analysis as the pilot, its interval as the range
    bool byPrecision = false;   // the precision to reach instead of the wells to spend
    std::string wells = "96";
    std::string precision = "1.5";
    std::string dilution, doses, highestDose;
    int rowWells = 1;  // 1, 8 or 12
    std::string detect;
    std::string power = "0.8";
    bool operator==(const DesignInputs&) const = default;
};

// The plan the fields ask for, or what to mend and where.
struct DesignRequest {
    std::optional<PlanRequest> request;
    DesignField field = DesignField::kCommoner;
    std::string error;
};

DesignRequest designRequest(const DesignInputs& inputs, const std::optional<PilotAssay>& pilot);

// The field of a plan's refusal.
DesignField fieldOf(PlanInput input);

// The range fields for a pilot: its report's interval, 1 in ... each.
void showPilotRange(DesignInputs& inputs, const PilotAssay& pilot);

}  // namespace titrex
