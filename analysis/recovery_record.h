#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_document.h"
#include "analysis/packed_rows.h"

namespace titrex {

// The analysis window's unsaved work as a recovery record keeps it: the
// file it belongs to, whether the caption named that file (not after an
// append), the name, and the grid's rows from the captions to the last
// data row, every column.
struct RecoveredWork {
    std::string filePath;
    bool captionNamesFile = false;
    std::string name;
    int rowCount = DataGrid::kInitialRowCount;
    PackedRows rows;  // row 0 the captions
    int lastDataRow() const { return static_cast<int>(rows.size()) - 1; }
};

// The record of a document, as bytes: a first line that says what it is,
// each text with its length, and a check sum at the end, so that any
// damage shows when it is read.
std::string recoveryRecord(const AnalysisDocument& document, bool captionNamesFile);

enum class RecordProblem {
    None,
    Empty,
    Foreign,  // not a record of this program (or of a later version)
    Damaged,  // cut short, altered, or holding what no grid holds
};

struct RecordRead {
    RecordProblem problem = RecordProblem::None;
    RecoveredWork work;
};

// Reads a record whole or not at all.
RecordRead readRecoveryRecord(std::string_view bytes);

}  // namespace titrex
