// Any bytes as an analysis file: load them into an empty document, both
// replacing and appending, and analyse the grid; read them as a row of the
// comparison table and compare them with the report they gave. Nothing may
// crash, hang, or put a non-finite number into a report.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "analysis/text_file.h"
#include "app/headless_window.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/read_comparison_entry.h"
#include "engine/analyze.h"
#include "engine/table_text.h"
#include "engine/text_helpers.h"

namespace {

void requireFinite(double value) {
    if (!std::isfinite(value)) std::abort();
}

// A "-" before a number whose digits are all 0, such as -0.00000.
bool hasNegativeZero(const std::string& text) {
    for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
        std::size_t i = at + 1;
        bool digits = false, nonZero = false;
        for (; i < text.size() && (titrex::isDecimalDigit(text[i]) || text[i] == '.'); ++i) {
            digits = digits || titrex::isDecimalDigit(text[i]);
            nonZero = nonZero || (titrex::isDecimalDigit(text[i]) && text[i] != '0');
        }
        if (digits && !nonZero) return true;
    }
    return false;
}

// The report's own lines: after the name line, before the data table,
// which hold the user's texts.
void requireCleanReport(const titrex::AnalysisDocument& document) {
    const std::string& report = document.resultsText;
    const std::string table = titrex::writtenTableText(titrex::documentTableText(document));
    if (!report.ends_with(table)) std::abort();
    const std::size_t nameEnd = report.find("\r\n");
    const std::string body = report.substr(nameEnd, report.size() - table.size() - nameEnd);
    for (const char* bad : {"inf", "nan"})
        if (body.find(bad) != std::string::npos) std::abort();
    if (hasNegativeZero(body)) std::abort();
}

void analyse(titrex::AnalysisDocument& document) {
    titrex::HeadlessWindow window(document, "-1");
    const auto result = titrex::subAnalyze(window);
    if (!result) return;
    for (double v : {result->logProportion, result->seLog, result->proportion, result->proportionMinus1SE,
                     result->proportionPlus1SE, result->lowerProportion95, result->upperProportion95,
                     result->pearsonChiSquare, result->devianceChiSquare})
        requireFinite(v);
    requireCleanReport(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = titrex::decodeFileText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (bool appending : {false, true}) titrex::ParseAnalysisText(text, appending);

    titrex::AnalysisDocument document;
    if (titrex::loadAnalysisText(document, "fuzz.txa", text, titrex::AppendChoice::No).ok()) analyse(document);

    // The bytes and the report they gave as two rows of a comparison.
    titrex::ComparisonTable table;
    for (const std::string_view source : {std::string_view(text), std::string_view(document.resultsText)}) {
        const titrex::EntryReading reading = titrex::readComparisonEntry("fuzz.txa", source);
        if (reading.ok()) table.rows.push_back(reading.entry);
    }
    for (int row = 1; row <= static_cast<int>(table.rows.size()); ++row) {
        titrex::subCompareRows(table, row);
        titrex::subCompareReport(table, row);
        // the number columns; names and paths are the user's own texts
        for (const titrex::ComparisonEntry& entry : table.rows)
            for (int column = 3; column <= 9; ++column) {
                const std::string& cell = titrex::cellText(entry, column);
                if (cell.find("inf") != std::string::npos || cell.find("nan") != std::string::npos ||
                    hasNegativeZero(cell))
                    std::abort();
            }
    }

    // Appending into a grid that already holds the same rows.
    if (document.grid.lastDataRow() > 0 &&
        titrex::loadAnalysisText(document, "fuzz.txa", text, titrex::AppendChoice::Yes).ok())
        analyse(document);
    return 0;
}
