#include "comparison/display_number.h"

#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"

namespace titrex {

std::optional<double> readDisplayNumber(std::string_view text) {
    try {
        return parseDecimal(trimSpacesAndTabs(text));
    } catch (const RunTimeError&) {
        return std::nullopt;  // beyond the double range: no number to compare
    }
}

}  // namespace titrex
