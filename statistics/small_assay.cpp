#include "statistics/small_assay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "statistics/exact_goodness_of_fit.h"
#include "statistics/pooled_assay.h"

namespace titrex {

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// f^ over f <= 1, Newton's steps from the proportion of a pooled dose.
double boundedMaximum(const PooledAssay& assay) {
    const double exposure = assay.exposure();
    const double start = std::isfinite(exposure) ? std::log(assay.responses() / exposure)
                                                 : std::log(assay.responses()) - assay.logExposure();
    return std::exp(outcomeMaximum(assay, assay.responding, start, 1e-14).a);
}

// Where a well of some dose holds fewer expected responding cells at f than
// the normal doubles reach (f d below about 2.2e-308), its chances of a
// response lose their digits or vanish, and with them the probabilities the
// exact figures sum: the power of ten of the fewest, for the note, or
// nothing where every dose's are in range.
std::optional<double> cellsBelowTheDoubles(const PooledAssay& assay, double f) {
    const double lowest = *std::min_element(assay.dose.begin(), assay.dose.end());
    if (!(f > 0) || f * lowest >= std::numeric_limits<double>::min()) return std::nullopt;
    return std::floor(std::log10(f) + std::log10(lowest));
}

void addBiasCorrected(const PooledAssay& assay, double f, SmallAssayFigures& figures) {
    const double bias = singleHitBias(assay, f);
    const double corrected = f - bias;
    if (std::isfinite(corrected) && corrected > 0) {
        figures.biasCorrectedProportion = corrected;
        return;
    }
    // The correction is a first-order term: where it reaches the estimate
    // itself it no longer approximates the bias, and a proportion below 0
    // means nothing.
    figures.notes.push_back("The first-order bias (" + number(bias) + ") is as large as the estimate (" + number(f) +
                            "): a correction that large lies beyond the first-order approximation and would leave "
                            "no positive proportion, so there is no bias-corrected estimate.");
}

void addGoodnessOfFit(const PooledAssay& assay, double f, bool samplable, SmallAssayFigures& figures) {
    const double largest = *std::max_element(assay.tested.begin(), assay.tested.end());
    if (largest <= kLawLimit && assay.size() <= kExactGoodnessOfFitDoseLimit)
        figures.exactGoodnessOfFitP = exactGoodnessOfFitP(assay, f, kGoodnessOfFitNodeLimit);
    if (figures.exactGoodnessOfFitP) return;
    if (!samplable) {
        figures.notes.push_back(
            "The assay is too large for the exact goodness-of-fit probability, and has too many "
            "doses to sample it.");
        return;
    }
    figures.exactGoodnessOfFitP = sampledGoodnessOfFitP(assay, f, kMonteCarloSamples, kMonteCarloSeed);
    figures.sampled = true;
    figures.notes.push_back("The assay is too large for the exact goodness-of-fit probability: it is estimated from " +
                            std::to_string(kMonteCarloSamples) + " Monte Carlo samples.");
}

void addInterval(const PooledAssay& assay, double f, bool samplable, SmallAssayFigures& figures) {
    figures.exactInterval95 = exactOrderingInterval(assay, f, kIntervalWorkLimit);
    if (!figures.exactInterval95) {
        if (!samplable) {
            figures.notes.push_back("The assay has " + number(figures.outcomes) +
                                    " outcomes, too many to order them all for the exact interval, and too many doses "
                                    "to sample it.");
            return;
        }
        figures.exactInterval95 = sampledOrderingInterval(assay, f, kMonteCarloSamples, kMonteCarloSeed + 1);
        figures.sampled = true;
        figures.notes.push_back("The assay has " + number(figures.outcomes) +
                                " outcomes, too many to order them all: the exact interval is estimated from " +
                                std::to_string(kMonteCarloSamples) + " Monte Carlo samples at each proportion.");
    }
    if (figures.exactInterval95->inPieces)
        figures.notes.push_back(
            "The proportions with p > 0.05 do not form one interval: the exact interval gives "
            "their outermost ends.");
    if (figures.exactInterval95->upperUnbounded)
        figures.notes.push_back(
            "p stays above 0.05 up to a proportion of 1, where the exact interval ends: its upper "
            "end is unbounded.");
}

}  // namespace

SmallAssayFigures computeSmallAssayFigures(const DilutionSet& rows) {
    SmallAssayFigures figures;
    const PooledAssay assay = poolByDose(rows);
    if (assay.size() == 0) return figures;
    figures.outcomes = assay.outcomeCount();
    const double wells = assay.wells(), responses = assay.responses();
    const bool small = wells <= kFigureWellLimit;
    const bool samplable = small && assay.size() <= kSampledDoseLimit;

    double f = 0;
    if (responses == 0) {
        figures.estimate = 0;
        figures.biasCorrectedProportion = 0;
        figures.exactGoodnessOfFitP = 1;
        figures.notes.push_back(
            "No well responded: the estimate is 0, which has no bias to correct, and at 0 no "
            "other outcome is possible, so the goodness-of-fit probability is 1.");
    } else if (responses == wells) {
        f = 1;
        figures.notes.push_back(
            "Every well responded: the likelihood grows without bound in f, so there is no "
            "estimate to correct and no goodness of fit at it.");
    } else {
        f = boundedMaximum(assay);
        figures.estimate = f;
        if (f == 1)
            figures.notes.push_back("The estimate is at its bound, a proportion of 1: the figures are those there.");
        addBiasCorrected(assay, f, figures);
        if (const std::optional<double> power = cellsBelowTheDoubles(assay, f); power && small) {
            figures.notes.push_back(
                "The doses lie too far apart for the exact goodness-of-fit probability and interval: at the "
                "estimate a well of the lowest dose holds about 1e" +
                number(*power) + " responding cells, beyond the range of double precision.");
            return figures;
        }
        if (small) addGoodnessOfFit(assay, f, samplable, figures);
    }
    if (small) {
        addInterval(assay, f, samplable, figures);
    } else {
        figures.notes.push_back("The assay has " + number(wells) +
                                " wells: the exact goodness-of-fit probability and "
                                "interval are made for assays of at most " +
                                number(kFigureWellLimit) + " wells; beyond, the report's large-sample figures hold.");
    }
    if (figures.sampled) figures.samples = kMonteCarloSamples;
    return figures;
}

}  // namespace titrex
