#pragma once

#include <optional>
#include <string>

#include "planning/design_inputs.h"
#include "planning/plate_map.h"
#include "statistics/assay_plan.h"

namespace titrex {

// What the Design window's logic needs of its widget.
class DesignView {
public:
    virtual ~DesignView() = default;

    // The fields as the logic sets them (from an analysis), shown without
    // telling the logic back; `analysisAvailable` says whether the current
    // analysis can be the pilot.
    virtual void showInputs(const DesignInputs& inputs, bool analysisAvailable) = 0;
    // The plan, its doses as a table, its figures and the plate map; none
    // where the fields give none.
    virtual void showPlan(const AssayPlan* plan, const PlateMap* map) = 0;
    // The line under the fields: what to mend (and in which field), or
    // what is still being made; "" for nothing.
    virtual void showStatus(const std::string& text, std::optional<DesignField> field) = 0;
    // Prints the plan's text (CR LF lines) and the plate map drawn, on the
    // printer the print dialog chose: "" when it went to the printer,
    // otherwise why not.
    virtual std::string printPlan(const std::string& text, const PlateMap& map) = 0;
    // Closes the window; the logic stays, for the next time it is opened.
    virtual void closeWindow() = 0;
};

}  // namespace titrex
