#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/compared_groups.h"
#include "comparison/comparison_entry.h"

namespace titrex {

// The Groups view's table: a row for each analysis compared (in table
// order, those left out too, with why), a row for each pair, then the test
// that all share one frequency. Each cell has the text shown, rounded for
// reading, and its exact form for a CSV file: numbers in full precision
// (the shortest decimal that reads back as the same double; "Inf" for an
// infinite bound), the same words otherwise. Every skin shows these texts.
inline constexpr int kGroupsColumnCount = 13;

enum GroupsColumn : int {
    kGroupsAnalyses,
    kGroupsName,
    kGroupsFrequency,
    kGroupsFrequencyFrom,
    kGroupsFrequencyTo,
    kGroupsRatio,
    kGroupsRatioFrom,
    kGroupsRatioTo,
    kGroupsChiSquare,
    kGroupsDegreesOfFreedom,
    kGroupsP,
    kGroupsHolmP,
    kGroupsNote,
};

std::span<const std::string_view> groupsHeadings();

struct GroupsCell {
    std::string shown;
    std::string exact;
};

enum class GroupsRowKind { kAnalysis, kPair, kAll };

struct GroupsRow {
    GroupsRowKind kind = GroupsRowKind::kAnalysis;
    std::vector<GroupsCell> cells;  // kGroupsColumnCount of them
};

struct GroupsTable {
    std::vector<GroupsRow> rows;
};

// `table` names the rows of `groups` (their analysis names, or the file
// names where they have none).
GroupsTable groupsTable(const ComparisonTable& table, const ComparedGroups& groups);

// The headings, then every row, the cells as shown, joined by TAB, each
// line ended by CR LF.
std::string groupsTabText(const GroupsTable& table);

// The same as CSV (RFC 4180): the exact cells, quoted where they hold a
// comma, a quote or a line break, CR LF line ends, UTF-8 without a byte
// order mark. In both, a text cell that a spreadsheet would take for a
// formula (one starting with =, +, - or @) is led by an apostrophe.
std::string groupsCsvText(const GroupsTable& table);

// A p-value as the Groups view shows it: four decimals, "< 0.0001" below.
std::string groupsPText(double p);

}  // namespace titrex
