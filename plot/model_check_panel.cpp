#include "plot/model_check_panel.h"

#include <cmath>
#include <utility>

#include "engine/number_format.h"
#include "plot/axis_ticks.h"
#include "statistics/unit_slope.h"

namespace titrex {

namespace {

constexpr double kSignificance = 0.05;

PanelLine reading(std::string text) { return {std::move(text), false, true}; }

std::string significant(double value, int digits) {
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return chartNumber(value, std::max(0, digits - 1 - magnitude));
}

std::string fitTestLine(const char* test, const std::optional<double>& exactP) {
    const std::string label = std::string(test) + " goodness of fit: ";
    if (!exactP) return label + "chi-square 0, no p-value";
    return label + "exact p = " + panelP(*exactP);
}

// What the test of a unit slope says, in the usual reading of the slope of
// ln(-ln(fraction not responding)) on ln(dose): above 1 the response rises
// faster than one cell a well explains (the wells need several cells
// acting together); below 1 slower (cells that differ, or that suppress
// one another as the dose grows).
std::string slopeReading(const UnitSlopeTest& test) {
    if (test.likelihoodRatioP >= kSignificance)
        return "The slope does not differ from 1 (p \u2265 0.05): one cell is enough to make a well respond, as "
               "the single-hit model assumes.";
    if (test.slope > 1)
        return "The slope is above 1 (p < 0.05): more than one cell may have to act together for a well to respond.";
    return "The slope is below 1 (p < 0.05): the cells may differ among themselves, or other cells may interfere "
           "with the response at the higher doses.";
}

void addSlopeLines(const UnitSlopeTest& test, std::vector<PanelLine>& lines) {
    switch (test.status) {
    case UnitSlopeTest::Status::kTested:
        lines.push_back({"Unit slope: b = " + chartNumber(test.slope, 3) + ", S.E. " + chartNumber(test.seSlope, 3) +
                         ", likelihood-ratio p = " + panelP(test.likelihoodRatioP)});
        lines.push_back(reading(slopeReading(test)));
        break;
    case UnitSlopeTest::Status::kOneDistinctDose:
        lines.push_back({"Unit slope: not testable with one distinct dose."});
        break;
    case UnitSlopeTest::Status::kNoFiniteSlope:
        lines.push_back({"Unit slope: not testable: the responses are separated by dose, so no finite slope fits."});
        break;
    case UnitSlopeTest::Status::kNoConvergence:
        lines.push_back({"Unit slope: the fit with a slope did not converge."});
        break;
    case UnitSlopeTest::Status::kNotFinite: lines.push_back({"Unit slope: not testable: " + test.reason + "."}); break;
    }
}

void addReportChecks(const AnalysisResult& result, const BeyondReportStatistics& figures,
                     std::vector<PanelLine>& lines) {
    if (result.hasFitTests) {
        lines.push_back({fitTestLine("Pearson", figures.exactPearsonP)});
        lines.push_back({fitTestLine("Deviance", figures.exactDevianceP)});
    } else {
        lines.push_back({"Goodness of fit: not tested on one row."});
    }
    if (const std::optional<ProportionInterval>& interval = figures.profileLikelihood95)
        lines.push_back({"Profile-likelihood 95%: " + frequencyText(interval->lowerProportion) + " \u2013 " +
                         frequencyText(interval->upperProportion) +
                         (interval->upperAtProportionOne ? " (the bound)" : "")});
    if (figures.unitSlope) addSlopeLines(*figures.unitSlope, lines);
}

// A proportion of the small-assay figures, which can be 0 (no responses).
std::string proportionText(double proportion) { return proportion > 0 ? frequencyText(proportion) : "0"; }

// Where the report's large-sample figures are least to be trusted, the
// three made for few wells, each with what it says; the notes say why one
// is missing or how one was made.
void addSmallAssayLines(const DilutionSet& pooled, const SmallAssayFigures& small, std::vector<PanelLine>& lines) {
    lines.push_back({"Small assay (" + formatGrouped(wellCounts(pooled).tested) +
                     " wells): the exact figures below suit it best."});
    if (small.biasCorrectedProportion) {
        lines.push_back({"Bias-corrected estimate: " + proportionText(*small.biasCorrectedProportion)});
        lines.push_back(reading("The estimate less its first-order bias, which few wells make large."));
    }
    if (small.exactGoodnessOfFitP) {
        lines.push_back({"Exact goodness of fit: p = " + panelP(*small.exactGoodnessOfFitP)});
        lines.push_back(
            reading("The chance of rows as unlikely as these if the fit is right; below 0.05 they are "
                    "worth repeating."));
    }
    if (const std::optional<OrderingInterval>& interval = small.exactInterval95) {
        const std::string upper =
            frequencyText(interval->upperProportion) + (interval->upperUnbounded ? " (every cell)" : "");
        lines.push_back({"Exact 95%: " +
                         (interval->lowerProportion > 0 ? frequencyText(interval->lowerProportion) + " \u2013 " + upper
                                                        : "up to " + upper) +
                         (interval->inPieces ? " (the outer ends: it comes in pieces)" : "")});
        lines.push_back(reading("An interval that keeps its 95% coverage however few the wells."));
    }
    for (const std::string& note : small.notes) lines.push_back(reading(note));
}

}  // namespace

std::string panelP(double p) {
    if (!(p >= 0)) return "not formed";
    if (p == 0) return "< 5 \u00d7 10\u207b\u00b3\u00b2\u2074";
    if (p >= 0.001) return significant(p, 3);
    const int exponent = static_cast<int>(std::floor(std::log10(p)));
    double mantissa = p / std::pow(10.0, exponent);
    int shown = exponent;
    if (formatFixed(mantissa, 2) == "10.00") {  // 9.996e-5 is 1.00 x 10^-4
        mantissa /= 10;
        ++shown;
    }
    return formatFixed(mantissa, 2) + " \u00d7 " + powerOfTen(shown);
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
    return lines;
}

}  // namespace titrex
