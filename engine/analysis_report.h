#pragma once

#include <string>

#include "engine/dilution_data.h"
#include "engine/grid_texts.h"

namespace titrex {

// The fixed-layout analysis report, CR LF line ends. Its spacing is part of
// the analysis file format: the comparison reads the name and the
// log-proportion line back out of it by position.
//
// filePath is the window's analysis file (empty for a new analysis);
// writtenTable the grid's table with doubled and narrowed tabs.
// Raises RunTimeError when a frequency has no value (a proportion of 0).
std::string composeAnalysisReport(const std::string& analysisName, const AnalysisResult& result,
                                  const std::string& filePath, const std::string& writtenTable);

// The report's data table after the text `before` (the report so far, so
// that a large table is written in place): the grid's row 0 (its captions),
// then rows 1 to rowCount, each its number and its four cells (columns 1 to
// 4) as typed, with doubled and narrowed tabs. `dataRowBytes`, where known,
// is the bytes of the data rows' four cells: room is made at once.
std::string reportDataTable(const GridTexts& grid, int rowCount, std::string before = {}, std::size_t dataRowBytes = 0);

// The p-value as the report shows it: "< 0.001" below 0.001, else four decimals.
std::string pValueText(double p);

}  // namespace titrex
