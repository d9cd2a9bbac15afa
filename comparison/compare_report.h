#pragma once

#include <string>

#include "comparison/comparison_entry.h"

namespace titrex {

// The fixed-width comparison report of the table's current texts, every line
// ended by CR LF: four heading lines, "Comparison Row:", the current row in
// short form, a rule of "=", then every other row up to the last holding
// text in long form, each followed by a rule of "-". A current row outside
// the table gives a comparison line of blank fields. Nothing is computed.
std::string subCompareReport(const ComparisonTable& table, int currentRow);

// A comparison file's text: the report and one more CR LF.
std::string comparisonFileText(const std::string& report);

}  // namespace titrex
