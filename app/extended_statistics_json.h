#pragma once

#include <string>
#include <vector>

#include "comparison/compared_groups.h"
#include "comparison/comparison_entry.h"
#include "comparison/ratio_test.h"
#include "engine/dilution_data.h"
#include "statistics/beyond_report.h"

namespace titrex {

// What --json gives beside the report's own numbers: statistics of the same
// rows that neither the report nor the files show. Each function gives JSON
// members, each led by a comma, to append to an object of its command's
// output (one member a line for analyze, one line for compare).

// The statistics of one analysis beside its report (computeBeyondReport):
// with a report (withReport), the exact p-values of both fit tests, the
// profile-likelihood 95% interval and the unit-slope test; for rows refused
// because no well or every well responded, the exact one-sided 95% bound.
std::string beyondReportJson(const BeyondReportStatistics& figures, bool withReport);

// A tested pair of the comparison: the exact two-tailed p beside the
// approximation.
std::string ratioTestStatisticsJson(const RatioTest& test);

// The comparison's analyses as groups (compareAsGroups of every row): the
// likelihood-ratio test that they share one proportion, with the rows taken
// and those left out and why; then every pair of the rows taken, its ratio
// with the profile-likelihood interval and its likelihood-ratio test with
// Holm's adjustment.
std::string groupsJson(const ComparisonTable& table, const ComparedGroups& groups);

}  // namespace titrex
