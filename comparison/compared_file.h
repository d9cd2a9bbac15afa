#pragma once

#include <optional>
#include <string>

#include "analysis/table_analysis.h"

namespace titrex {

// The file a row of the comparison table was read from, for what the
// window takes of it beyond the row's texts (its groups and its chart):
// the path as it was read, not lowered, and the analysis of its data
// table, made when first asked for from the file as it is then (the table
// is built afresh from the files at every activation, so the two agree; a
// folder of large files is not held in memory meanwhile). Its rows are kept
// pooled by dose, all the groups and the chart need of them. A row without
// a file (a blank row) has an empty path and a table that does not read.
class ComparedFile {
public:
    ComparedFile() = default;
    explicit ComparedFile(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    const TableAnalysis& tableAnalysis();

private:
    std::string m_path;
    std::optional<TableAnalysis> m_analysis;
};

}  // namespace titrex
