// Any bytes as an analysis file: load them into an empty document, both
// replacing and appending, and analyse the grid; read them as a row of the
// comparison table and compare them with the report they gave. Nothing may
// crash, hang, or put a non-finite number into a report, and no converged
// report may stand away from the maximum of the likelihood; the statistics
// beside the report must hold together, the small-assay figures too (no
// negative or non-finite proportion) where their exact sums stay quick.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "app/extended_statistics_json.h"
#include "app/more_iterations.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/read_comparison_entry.h"
#include "engine/analyze.h"
#include "engine/number_reading.h"
#include "engine/table_text.h"
#include "engine/text_helpers.h"
#include "files/text_file.h"
#include "statistics/dose_totals.h"
#include "statistics/one_sided_bound.h"
#include "statistics/pooled_assay.h"
#include "statistics/profile_interval.h"
#include "statistics/single_hit_maximum.h"
#include "statistics/small_assay.h"
#include "statistics/unit_slope.h"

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
void requireCleanReport(const titrex::AnalysisDocument& document, const std::string& report) {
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
            std::string cell(document.grid.cellText(r, c + 1));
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
            sum += row.responses * (u == 0               ? 1
                                    : std::isinf(growth) ? 0
                                                         : u / growth) -
                   (row.tested - row.responses) * u;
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

void requireProbability(double p) {
    if (!(p >= 0 && p <= 1)) std::abort();
}

// Where the likelihood has a value at its maximum, the profile interval
// holds the maximum and the unit-slope test gives numbers; the JSON is made.
void requireSoundStatistics(const titrex::DilutionSet& rows, const titrex::AnalysisResult& result) {
    const std::vector<titrex::WeightedRow> doses = titrex::totalsByDose(rows);
    const titrex::Likelihood maximum = titrex::singleHitMaximum(doses, std::span(&result.logProportion, 1));
    if (std::isfinite(maximum.value)) {
        const titrex::ProfileInterval interval = titrex::profileLikelihoodInterval(doses, maximum);
        if (!(interval.lowerLogProportion <= maximum.a && maximum.a <= interval.upperLogProportion)) std::abort();
        if (interval.upperLogProportion > 0) std::abort();
        const titrex::UnitSlopeTest test = titrex::testUnitSlope(doses, maximum);
        if (test.status == titrex::UnitSlopeTest::Status::kTested) {
            if (std::isnan(test.slope) || std::isnan(test.seSlope) || !(test.likelihoodRatio >= 0)) std::abort();
            requireProbability(test.likelihoodRatioP);
            requireProbability(test.waldP);
        }
    }
    titrex::beyondReportJson(titrex::computeBeyondReport(rows, &result, false), true);
}

void requireProportion(double f) {
    if (!(f >= 0 && f <= 1)) std::abort();
}

// The small-assay figures, where their exact sums stay quick: every
// proportion one (never negative, never non-finite), the interval ordered
// and holding the estimate (where p is 1), a probability for the fit, and
// nothing sampled.
void requireSoundSmallAssay(const titrex::DilutionSet& rows, const titrex::AnalysisResult* result) {
    const titrex::PooledAssay assay = titrex::poolByDose(rows);
    if (assay.size() == 0 || !(assay.outcomeCount() <= 2e4) || !(assay.wells() <= titrex::kFigureWellLimit)) return;
    const titrex::SmallAssayFigures figures = titrex::computeSmallAssayFigures(rows);
    // None of the figures at the bound f = 1, and no exact ones where a dose
    // with responses leaves the doubles: each with its note.
    const bool tooFarApart = std::any_of(figures.notes.begin(), figures.notes.end(), [](const std::string& note) {
        return note.starts_with("The doses lie too far apart");
    });
    if (figures.estimate == 1 || tooFarApart) {
        if (figures.exactInterval95 || figures.exactGoodnessOfFitP || figures.notes.empty()) std::abort();
        return;
    }
    if (figures.sampled || !figures.exactInterval95) std::abort();
    if (figures.biasCorrectedProportion) requireProportion(*figures.biasCorrectedProportion);
    if (figures.exactGoodnessOfFitP) requireProbability(*figures.exactGoodnessOfFitP);
    const titrex::OrderingInterval& interval = *figures.exactInterval95;
    requireProportion(interval.lowerProportion);
    requireProportion(interval.upperProportion);
    if (!(interval.lowerProportion <= interval.upperProportion)) std::abort();
    if (result) {
        const double estimate =
            titrex::singleHitMaximum(titrex::totalsByDose(rows), std::span(&result->logProportion, 1)).a;
        // p is 1 at the estimate and near 1 around it: the interval holds a
        // neighbourhood of it (up to f = 1 where the estimate is there).
        if (std::fabs(estimate) < 700) {
            const double f = std::exp(estimate);
            if (!(interval.lowerProportion < f && (f < interval.upperProportion || interval.upperProportion == 1)))
                std::abort();
        }
    }
}

// Rows refused for no or only responses: a bound that is a proportion.
void requireSoundBound(const titrex::DilutionSet& rows) {
    double responses = 0, tested = 0;
    for (const titrex::DilutionRow& row : rows.rows) {
        responses += row.responses;
        tested += row.tested;
    }
    if (responses != 0 && responses != tested) return;
    const std::vector<titrex::WeightedRow> doses = titrex::totalsByDose(rows);
    const double bound = responses == 0 ? titrex::upperProportionWithoutResponses(doses)
                                        : titrex::lowerProportionAllResponding(doses);
    if (!(bound >= 0)) std::abort();
}

// Loads the text `loads` times into an empty document (the later loads
// append) and analyses it, answering the question of more passes as the
// command line does; the outcome keeps the rows the analysis checked.
std::optional<titrex::AnalysisOutcome> loadAndAnalyse(titrex::AnalysisDocument& document, std::string_view text,
                                                      int loads, int moreIterations) {
    for (int i = 0; i < loads; ++i)
        if (!titrex::loadAnalysisText(document, "fuzz.txa", text, titrex::AppendChoice::Yes).ok()) return std::nullopt;
    titrex::MoreIterations answers(moreIterations);
    return titrex::analyze({document.analysisName, document.filePath, document.grid, true},
                           [&answers](int passesSoFar) { return answers(passesSoFar); });
}

// Analyses the rows of `loads` loads of the text; gives the report, or the
// results text the load left where there is none.
std::string analyse(std::string_view text, int loads) {
    titrex::AnalysisDocument document;
    const auto outcome = loadAndAnalyse(document, text, loads, -1);
    if (!outcome) return document.resultsText;
    if (!outcome->report) {
        if (!outcome->checkedRows.rows.empty()) {
            requireSoundBound(outcome->checkedRows);
            requireSoundSmallAssay(outcome->checkedRows, nullptr);
        }
        return document.resultsText;
    }
    const titrex::AnalysisResult& result = outcome->report->result;
    for (double v :
         {result.logProportion, result.seLog, result.proportion, result.proportionMinus1SE, result.proportionPlus1SE,
          result.lowerProportion95, result.upperProportion95, result.pearsonChiSquare, result.devianceChiSquare})
        requireFinite(v);
    requireCleanReport(document, outcome->report->text);
    requireMaximum(document, result);
    requireSoundStatistics(outcome->checkedRows, result);
    requireSoundSmallAssay(outcome->checkedRows, &result);

    // Granted passes reach the maximum.
    titrex::AnalysisDocument granting;
    const auto granted = loadAndAnalyse(granting, text, loads, 20);
    if (granted && granted->report) {
        if (!granted->report->result.converged) std::abort();
        requireMaximum(granting, granted->report->result);
    }
    return outcome->report->text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = titrex::decodeFileText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (bool appending : {false, true}) titrex::parseAnalysisText(text, appending);

    titrex::AnalysisDocument loaded;
    const bool loads = titrex::loadAnalysisText(loaded, "fuzz.txa", text, titrex::AppendChoice::No).ok();
    const std::string report = loads ? analyse(text, 1) : std::string();

    // The bytes and the report they gave as two rows of a comparison.
    titrex::ComparisonTable table;
    for (const std::string_view source : {std::string_view(text), std::string_view(report)}) {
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
    if (loads && loaded.grid.lastDataRow() > 0) analyse(text, 2);
    return 0;
}
