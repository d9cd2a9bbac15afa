#pragma once

#include <string>

#include "platform/platform.h"

namespace titrex {

inline constexpr const char* kComparisonTitle = "Titrex - Comparisons of the Ratio of Proportions";

// The printout of a comparison: landscape with no margin of its own, the
// title in Arial 16 pt bold, the date in Arial 10 pt between one empty line
// and two, then the report's lines in Courier New 10 pt.
PrintJob comparisonPrintJob(const std::string& report, const CalendarDate& date);

}  // namespace titrex
