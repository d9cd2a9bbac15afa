#pragma once

#include <optional>
#include <string>

#include "analysis/table_analysis.h"

namespace titrex {

// The file a row of the comparison table was read from, for what the
// window takes of it beyond the row's texts (its groups and its chart):
// the path as it was read, not lowered, and the analysis of its data
// table, made when first asked for. A row without a file (a blank row, or
// one put in by hand) has an empty path and a table that does not read.
class ComparedFile {
public:
    ComparedFile() = default;
    ComparedFile(std::string path, std::string text) : m_path(std::move(path)), m_text(std::move(text)) {}

    const std::string& path() const { return m_path; }
    // The text is let go once its table is analysed.
    const TableAnalysis& tableAnalysis();

private:
    std::string m_path;
    std::string m_text;
    std::optional<TableAnalysis> m_analysis;
};

}  // namespace titrex
