// Any bytes as an analysis file: load them into an empty document, both
// replacing and appending, and analyse the grid; read them as a row of the
// comparison table and compare them with the report they gave. Nothing may
// crash, hang, or put a non-finite number into a report, and no converged
// report may stand away from the maximum of the likelihood.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "analysis/text_file.h"
#include "app/headless_window.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/read_comparison_entry.h"
#include "engine/analyze.h"
#include "engine/number_reading.h"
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

struct Row {
    long double dose, responses, tested;
};

// The grid's rows as numbers, when every cell reads as one.
std::optional<std::vector<Row>> gridRows(const titrex::AnalysisDocument& document) {
    std::vector<Row> rows;
    for (int r = 1; r <= document.grid.lastDataRow(); ++r) {
        double values[3];
        for (int c = 0; c < 3; ++c) {
            std::string cell = document.grid.cellText(r, c + 1);
            const auto value = titrex::parseDecimal(titrex::fnRemoveChar(cell, ' '));
            if (!value) return std::nullopt;
            values[c] = *value;
        }
        rows.push_back({values[0], values[1], values[2]});
    }
    return rows;
}

// The maximiser over a <= 0 of the log-likelihood, by bisection on its
// score sum R u / (e^u - 1) - (T - R) u, u = e^a d, apart from the fit.
long double maximumOf(const std::vector<Row>& rows) {
    const auto score = [&](long double a) {
        long double sum = 0;
        for (const Row& row : rows) {
            const long double u = std::exp(a) * row.dose, growth = std::expm1(u);
            sum += row.responses * (u == 0 ? 1 : std::isinf(growth) ? 0 : u / growth) - (row.tested - row.responses) * u;
        }
        return sum;
    };
    if (score(0) >= 0) return 0;
    long double lo = -2000, hi = 0;
    for (int i = 0; i < 80; ++i) (score((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
    return (lo + hi) / 2;
}

// A converged estimate is the maximum: within 0.001 from the passes alone,
// within 1e-5 from safeguarded passes.
void requireMaximum(const titrex::AnalysisDocument& document, const titrex::AnalysisResult& result) {
    if (!result.converged) return;  // the user chose to stop
    const auto rows = gridRows(document);
    if (!rows) std::abort();
    const long double distance = std::fabs(result.logProportion - maximumOf(*rows));
    if (distance > (result.safeguarded ? 1e-5 : 1e-3)) std::abort();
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
    requireMaximum(document, *result);

    // Granted passes reach the maximum.
    titrex::AnalysisDocument granted = document;
    titrex::HeadlessWindow grantingWindow(granted, "20");
    const auto grantedResult = titrex::subAnalyze(grantingWindow);
    if (!grantedResult) return;
    if (!grantedResult->converged) std::abort();
    requireMaximum(granted, *grantedResult);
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
