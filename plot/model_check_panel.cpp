#include "plot/model_check_panel.h"

#include <cmath>
#include <utility>

#include "engine/number_format.h"
#include "engine/number_reading.h"
#include "plot/axis_ticks.h"
#include "statistics/estimate_at_bound.h"
#include "statistics/unit_slope.h"

namespace titrex {

namespace {

constexpr double kSignificance = 0.05;

// No-break spaces hold a p to its value: "p = 0.983", "p < 5 × 10⁻³²⁴".
std::string pText(double p) {
    const std::string value = panelP(p);
    if (value.starts_with("<")) return "p\u00a0" + value;
    return "p\u00a0=\u00a0" + value;
}
const char* const kEnDash = " \u2013 ";

PanelLine reading(std::string text) { return {std::move(text), false, true}; }

// Turns significant digits into decimals: for 0.0411 the magnitude is -2, so three digits need 3 -
// 1 + 2 = 4 decimals. For 1234 the sum is -1, which is raised to 0. The value must not be 0, whose
// logarithm is infinite and cannot be cast to int.
std::string significant(double value, int digits) {
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return chartNumber(value, std::max(0, digits - 1 - magnitude));
}

// A slope or its standard error: three decimals, or the panel's powers of
// ten where three decimals would show nothing or too much.
std::string panelNumber(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || (magnitude >= 0.001 && magnitude < 1e5)) return chartNumber(value, 3);
    return (value < 0 ? "\u2212" : "") + chartScientific(magnitude);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "nan", "-nan", "inf" or "-inf" as a word of its own at `at`: its length.
std::size_t nonFiniteWordAt(const std::string& text, std::size_t at) {
    if (at > 0 && (isLetter(text[at - 1]) || isDigit(text[at - 1]))) return 0;
    for (const std::string_view word : {"-nan", "-inf", "nan", "inf"}) {
        const std::size_t end = at + word.size();
        if (text.compare(at, word.size(), word) == 0 && (end == text.size() || !isLetter(text[end])))
            return word.size();
    }
    return 0;
}

// m x 10^power in the panel's style, m brought within [1, 10).
std::string scientificOf(double mantissa, int power) {
    const int shift = static_cast<int>(std::floor(std::log10(mantissa)));
    const std::string scaled = chartScientific(mantissa / std::pow(10.0, shift));
    const std::size_t ten = scaled.rfind("10");
    int exponent = power + shift;
    if (scaled.compare(ten, std::string::npos, "10\u00b9") == 0) ++exponent;  // 9.996 rounded up to 1.00 x 10
    return scaled.substr(0, ten) + powerOfTen(exponent);
}

// The notes come with numbers in the C library's "%g" ("5.82622e+14"); the
// panel writes every number in its own style ("5.83 × 10¹⁴"), and never one
// that is not a number.
std::string inPanelNumbers(const std::string& note) {
    std::string out;
    std::size_t i = 0;
    while (i < note.size()) {
        if (const std::size_t length = nonFiniteWordAt(note, i)) {
            out += "no value";
            i += length;
            continue;
        }
        const bool starts = isDigit(note[i]) && (i == 0 || !(isDigit(note[i - 1]) || note[i - 1] == '.'));
        std::size_t end = i;
        if (starts) {
            while (end < note.size() && (isDigit(note[end]) || note[end] == '.')) ++end;
            std::size_t exponent = end;
            if (exponent < note.size() && (note[exponent] == 'e' || note[exponent] == 'E')) {
                std::size_t digits = exponent + 1;
                if (digits < note.size() && (note[digits] == '+' || note[digits] == '-')) ++digits;
                std::size_t last = digits;
                while (last < note.size() && isDigit(note[last])) ++last;
                // From the text's own parts: the number itself may lie
                // beyond the doubles ("1e-400").
                const std::optional<double> mantissa =
                    last > digits ? parseDecimal(std::string_view(note).substr(i, end - i)) : std::nullopt;
                if (mantissa && *mantissa > 0 && last - digits <= 6) {
                    const int power = std::stoi(note.substr(exponent + 1, last - exponent - 1));
                    out += scientificOf(*mantissa, power);
                    i = last;
                    continue;
                }
            }
        }
        out += note[i++];
    }
    return out;
}

std::string fitTestLine(const char* test, const std::optional<double>& exactP) {
    const std::string label = std::string("Report\u2019s ") + test + " chi-square: ";
    if (!exactP) return label + "0, no p-value";
    return label + pText(*exactP);
}

}  // namespace

std::optional<std::string> unitSlopeNotTestable(const UnitSlopeTest& test) {
    if (!test.testable) return test.reason.empty() ? "the fit with a slope could not be made" : test.reason;
    // Figures that are no numbers are never printed, whatever the test says.
    if (!std::isfinite(test.slope) || !std::isfinite(test.seSlope) || !(test.seSlope > 0) ||
        !(test.likelihoodRatioP >= 0 && test.likelihoodRatioP <= 1))
        return "the slope or its standard error is not finite";
    return std::nullopt;
}

namespace {

// What the test of a unit slope says, in the usual reading of the slope of
// ln(-ln(fraction not responding)) on ln(dose): above 1 the response rises
// faster than one cell a well explains (the wells need several cells
// acting together); below 1 slower (cells that differ, or that suppress
// one another as the dose grows). A test that does not reject proves
// nothing: it only finds no evidence against the model.
std::string slopeReading(const UnitSlopeTest& test) {
    if (test.likelihoodRatioP >= kSignificance)
        return "No evidence against a slope of 1 (p \u2265 0.05): the rows agree with one cell being enough to "
               "make a well respond, as the single-hit model assumes.";
    if (test.slope > 1)
        return "The slope is above 1 (p < 0.05): more than one cell may have to act together for a well to respond.";
    return "The slope is below 1 (p < 0.05): the cells may differ among themselves, or other cells may interfere "
           "with the response at the higher doses.";
}

void addSlopeLines(const UnitSlopeTest& test, std::vector<PanelLine>& lines) {
    if (const std::optional<std::string> reason = unitSlopeNotTestable(test)) {
        lines.push_back({"Unit slope: not testable: " + *reason + "."});
        return;
    }
    lines.push_back({"Unit slope: b = " + panelNumber(test.slope) + ", S.E. " + panelNumber(test.seSlope) +
                     ", likelihood-ratio " + pText(test.likelihoodRatioP)});
    lines.push_back(reading(slopeReading(test)));
}

void addReportChecks(const AnalysisResult& result, const BeyondReportStatistics& figures,
                     std::vector<PanelLine>& lines) {
    if (estimateAtProportionOne(result)) lines.push_back({kEstimateAtProportionOneNote});
    if (result.hasFitTests) {
        lines.push_back({fitTestLine("Pearson", figures.exactPearsonP)});
        lines.push_back({fitTestLine("deviance", figures.exactDevianceP)});
        lines.push_back(
            reading("The report\u2019s two chi-square tests of fit, their p-values computed in full; below 0.05 the "
                    "rows scatter about the line more than chance explains."));
    } else {
        lines.push_back({"Goodness of fit: not tested on one row."});
    }
    if (const std::optional<ProportionInterval>& interval = figures.profileLikelihood95)
        lines.push_back({"Profile-likelihood 95%: " + frequencyText(interval->lowerProportion) + kEnDash +
                         frequencyText(interval->upperProportion) +
                         (interval->upperAtProportionOne ? " (the bound)" : "")});
    if (figures.unitSlope) addSlopeLines(*figures.unitSlope, lines);
}

std::string exactIntervalText(const OrderingInterval& interval) {
    // Ends estimated from samples are about where they are said to be.
    std::string text = interval.sampled ? "Exact 95% (sampled): about " : "Exact 95%: ";
    if (!(interval.lowerProportion > 0))
        text += "up to " + frequencyText(interval.upperProportion);
    else if (interval.upperUnbounded)
        // Its upper end is where the proportions end, not one the rows set.
        text +=
            "at least " + frequencyText(interval.lowerProportion) + ", with no upper end short of 1 in 1 (every cell)";
    else
        text += frequencyText(interval.lowerProportion) + kEnDash + frequencyText(interval.upperProportion);
    if (interval.inPieces) text += " (the outer ends: it comes in pieces)";
    return text;
}

// Where the report's large-sample figures are least to be trusted, the
// three made for few wells, each with what it says; the notes say why one
// is missing or how one was made.
void addSmallAssayLines(const DilutionSet& pooled, const SmallAssayFigures& small, std::vector<PanelLine>& lines) {
    const WellCounts wells = wellCounts(pooled);
    lines.push_back({"Small assay (" + formatGrouped(wells.tested) + " wells): the exact figures below suit it best."});
    const bool noResponses = wells.responding == 0;
    if (noResponses) {
        lines.push_back({"Bias-corrected estimate: not applicable: no well responded."});
    } else if (small.biasCorrectedProportion && *small.biasCorrectedProportion > 0) {
        lines.push_back({"Bias-corrected estimate: " + frequencyText(*small.biasCorrectedProportion)});
        lines.push_back(reading("The estimate less its first-order bias, which few wells make large."));
    }
    if (small.exactGoodnessOfFitP) {
        if (noResponses) {
            lines.push_back({"Exact test of fit: not informative: at an estimate of 0 no other outcome is possible."});
        } else if (pooled.rows.size() < 2) {
            lines.push_back(
                {"Exact test of fit: not informative with one dose: it pools the rows of a dose, so its p is "
                 "always 1."});
        } else {
            if (small.goodnessOfFitStandardError)
                lines.push_back({"Exact test of fit, over every outcome (sampled): p\u00a0=\u00a0about\u00a0" +
                                 panelP(*small.exactGoodnessOfFitP)});
            else
                lines.push_back({"Exact test of fit, over every outcome: " + pText(*small.exactGoodnessOfFitP)});
            lines.push_back(
                reading("A test of its own, without the chi-square approximation: the chance, if the fit is right, "
                        "of rows as unlikely as these; below 0.05 they are worth repeating."));
        }
    }
    if (const std::optional<OrderingInterval>& interval = small.exactInterval95) {
        lines.push_back({exactIntervalText(*interval)});
        lines.push_back(reading("An interval that keeps its 95% coverage however few the wells."));
    }
    for (const std::string& note : small.notes)
        if (note != kEstimateAtProportionOneNote) lines.push_back(reading(inPanelNumbers(note)));
}

}  // namespace

std::string panelP(double p) {
    if (!(p >= 0) || !(p <= 1)) return "not formed";
    if (p == 0) return "< 5\u00a0\u00d7\u00a010\u207b\u00b3\u00b2\u2074";
    if (p >= 0.9995) return "1.00";  // not "1.000": three digits, whichever side of 1 it rounds from
    if (p >= 0.001) return significant(p, 3);
    return chartScientific(p);
}

std::vector<PanelLine> modelCheckLines(const DilutionSet& pooled, const AnalysisResult* result,
                                       const BeyondReportStatistics& figures) {
    std::vector<PanelLine> lines;
    if (result != nullptr) {
        addReportChecks(*result, figures, lines);
    } else if (const std::optional<OneSidedBound>& bound = figures.oneSidedBound95) {
        if (bound->upper) {
            lines.push_back({"No well responded: the single-hit fit has no estimate."});
            lines.push_back({"Exact one-sided 95% bound: at most " + frequencyText(bound->proportion)});
            lines.push_back(
                reading("A higher proportion would have made at least one well respond with 95% probability."));
        } else {
            lines.push_back({"Every well responded: the single-hit fit has no estimate."});
            lines.push_back({"Exact one-sided 95% bound: at least " + frequencyText(bound->proportion)});
            lines.push_back(
                reading("A lower proportion would have left at least one well without a response with 95% "
                        "probability."));
        }
    }
    if (figures.smallAssay && figures.smallAssayFigures) addSmallAssayLines(pooled, *figures.smallAssayFigures, lines);
    // A block of figures that could not be made says so, and why.
    for (const std::string& note : figures.notes) lines.push_back(reading(inPanelNumbers(note)));
    return lines;
}

}  // namespace titrex
