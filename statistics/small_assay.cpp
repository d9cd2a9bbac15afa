#include "statistics/small_assay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "statistics/exact_goodness_of_fit.h"
#include "statistics/figure_budget.h"
#include "statistics/pooled_assay.h"

namespace titrex {

namespace {

// Six significant digits, with an exponent where the value needs one: 2000 gives "2000", 1234567
// gives "1.23457e+06". The longest such text fits well within the 32 characters.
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

// Where a well of a dose with responses holds fewer expected responding
// cells at f than the normal doubles reach (f d below about 2.2e-308), its
// chance of a response loses its digits or vanishes, and with it the
// observed outcome's probability, which every exact figure compares with:
// the power of ten of the fewest, for the note, or nothing where every
// such dose's are in range. (A dose without responses adds a probability
// of about 1 however few its cells.)
std::optional<double> cellsBelowTheDoubles(const PooledAssay& assay, double f) {
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < assay.size(); ++i)
        if (assay.responding[i] > 0) lowest = std::min(lowest, assay.dose[i]);
    if (!(f > 0) || !std::isfinite(lowest) || f * lowest >= std::numeric_limits<double>::min()) return std::nullopt;
    return std::floor(std::log10(f) + std::log10(lowest));
}

void addBiasCorrected(const PooledAssay& assay, double f, SmallAssayFigures& figures) {
    // With 5 of 10 wells responding at dose 1, f = 0.693 and the bias is 0.05, so the corrected
    // estimate is 0.643.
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

// The standard error as a note gives it: two significant digits.
std::string errorText(double standardError) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", standardError);
    return text;
}

// One computation of the small-assay figures: what it may spend, and the
// notes it leaves.
struct Run {
    const PooledAssay& assay;
    double f;
    bool samplable;
    const SmallAssayLimits& limits;
    FigureBudget exact;  // both exact figures', the goodness of fit first
    std::stop_token stop;
    SmallAssayFigures& figures;

    bool stopped() {
        if (stop.stop_requested()) figures.stopped = true;
        return figures.stopped;
    }
};

void addGoodnessOfFit(Run& run) {
    SmallAssayFigures& figures = run.figures;
    const PooledAssay& assay = run.assay;
    const double largest = *std::max_element(assay.tested.begin(), assay.tested.end());
    const bool feasible = largest <= kLawLimit && assay.size() <= kExactGoodnessOfFitDoseLimit;
    // Out of memory, the samples, which need little, may still serve.
    bool outOfMemory = false;
    if (feasible) {
        try {
            figures.exactGoodnessOfFitP = exactGoodnessOfFitP(assay, run.f, run.exact);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    }
    if (figures.exactGoodnessOfFitP || run.stopped()) return;
    if (!run.samplable) {
        figures.notes.push_back(
            "The assay is too large for the exact goodness-of-fit probability, and has too many "
            "doses to sample it.");
        return;
    }
    FigureBudget budget(run.limits.sampledWork, FigureBudget::kUnlimited, run.stop);
    const std::optional<SampledProbability> sampled =
        sampledGoodnessOfFitP(assay, run.f, kMonteCarloSamples, kMonteCarloSeed, budget);
    if (run.stopped()) return;
    const std::string why = outOfMemory ? "The exact goodness-of-fit probability ran out of memory"
                            : feasible ? "The exact goodness-of-fit probability would take longer than the figures are "
                                         "given"
                                       : "The assay is too large for the exact goodness-of-fit probability";
    if (!sampled) {
        figures.notes.push_back(why + ", and so would sampling it: there is none.");
        return;
    }
    figures.exactGoodnessOfFitP = sampled->p;
    figures.goodnessOfFitStandardError = sampled->standardError;
    figures.sampled = true;
    const std::string samples = std::to_string(kMonteCarloSamples);
    // None (or all) of the samples as unlikely as the rows: the standard
    // error says nothing there, the count does (below 3 in n at 95%).
    const std::string error = sampled->p == 0
                                  ? "none of which was as unlikely as the rows: p is below about 3 in " + samples
                              : sampled->p == 1 ? "all of which were at most as likely as the rows: p is above about 1 "
                                                  "less 3 in " +
                                                      samples
                                                : "standard error " + errorText(sampled->standardError);
    figures.notes.push_back(why + ": it is estimated from " + samples + " Monte Carlo samples (" + error + ").");
}

// Ends that are proportions in order, or none: a search on sums that lost
// their digits gives no interval rather than a wrong one.
bool inRange(const OrderingInterval& interval) {
    return std::isfinite(interval.lowerProportion) && std::isfinite(interval.upperProportion) &&
           interval.lowerProportion >= 0 && interval.lowerProportion <= interval.upperProportion &&
           interval.upperProportion <= 1;
}

void addInterval(Run& run) {
    SmallAssayFigures& figures = run.figures;
    const PooledAssay& assay = run.assay;
    const bool feasible = assay.outcomeCount() <= kExactOutcomeLimit;
    bool outOfMemory = false;
    if (feasible) {
        FigureBudget budget(run.exact.left(), run.limits.exactIntervalBytes, run.stop);
        try {
            figures.exactInterval95 = exactOrderingInterval(assay, run.f, budget);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    }
    if (run.stopped()) return;
    if (!figures.exactInterval95) {
        const std::string ordering =
            "Ordering the assay's " + number(figures.outcomes) + " outcomes for the exact interval";
        const std::string why =
            outOfMemory ? ordering + " ran out of memory"
            : feasible  ? ordering + " would take longer, or more memory, than the figures are given"
                        : "The assay has " + number(figures.outcomes) + " outcomes, too many to order them all";
        if (!run.samplable) {
            figures.notes.push_back(why + ", and it has too many doses to sample the interval.");
            return;
        }
        FigureBudget budget(run.limits.sampledWork, FigureBudget::kUnlimited, run.stop);
        figures.exactInterval95 =
            sampledOrderingInterval(assay, run.f, kMonteCarloSamples, kMonteCarloSeed + 1, budget);
        if (run.stopped()) return;
        if (!figures.exactInterval95 || !inRange(*figures.exactInterval95)) {
            figures.exactInterval95.reset();
            figures.notes.push_back(why + ", and so would sampling it: there is none.");
            return;
        }
        figures.sampled = true;
        const OrderingInterval& interval = *figures.exactInterval95;
        std::string errors;
        if (interval.lowerStandardError && interval.upperStandardError)
            errors = " (standard errors of its ends " + errorText(*interval.lowerStandardError) + " and " +
                     errorText(*interval.upperStandardError) + ")";
        else if (interval.lowerStandardError || interval.upperStandardError)
            errors =
                " (standard error of its " + std::string(interval.lowerStandardError ? "lower" : "upper") + " end " +
                errorText(interval.lowerStandardError ? *interval.lowerStandardError : *interval.upperStandardError) +
                ")";
        figures.notes.push_back(why + ": the exact interval is estimated from " + std::to_string(kMonteCarloSamples) +
                                " Monte Carlo samples at each proportion" + errors + ".");
    } else if (!inRange(*figures.exactInterval95)) {
        figures.exactInterval95.reset();
        figures.notes.push_back("The exact interval could not be formed to the precision of the doubles.");
        return;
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

int heldSignificantDigits(double value, double standardError) {
    if (!(standardError > 0) || !std::isfinite(standardError) || !(value != 0) || !std::isfinite(value)) return 17;
    const double digits = std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(standardError)) + 2;
    return static_cast<int>(std::clamp(digits, 1.0, 17.0));
}

SmallAssayFigures computeSmallAssayFigures(const DilutionSet& rows, std::stop_token stop,
                                           const SmallAssayLimits& limits) {
    SmallAssayFigures figures;
    const PooledAssay assay = poolByDose(rows);
    if (assay.size() == 0) return figures;
    figures.outcomes = assay.outcomeCount();
    const double wells = assay.wells(), responses = assay.responses();
    const bool small = wells <= kFigureWellLimit;
    const bool samplable = small && assay.size() <= kSampledDoseLimit;
    Run run{assay, 0, samplable, limits, FigureBudget(limits.exactWork, FigureBudget::kUnlimited, stop), stop, figures};

    if (responses == 0) {
        figures.estimate = 0;
        figures.biasCorrectedProportion = 0;
        figures.exactGoodnessOfFitP = 1;
        figures.notes.push_back(
            "No well responded: the estimate is 0, which has no bias to correct, and at 0 no "
            "other outcome is possible, so the goodness-of-fit probability is 1.");
    } else if (responses == wells) {
        run.f = 1;
        figures.notes.push_back(
            "Every well responded: the likelihood rises with f toward 1, its supremum, which no proportion "
            "reaches, so there is no estimate to correct and no goodness of fit at it.");
    } else {
        run.f = boundedMaximum(assay);
        figures.estimate = run.f;
        if (run.f == 1) {
            // The fit stops at the bound with its likelihood still rising:
            // a first-order correction needs a maximum with a zero score,
            // and the exact figures, made at the bound, would judge a fit
            // the rows do not choose.
            figures.notes.push_back(
                "The estimate is at its bound, a proportion of 1, where the likelihood is still rising: the "
                "single-hit fit's own maximum lies above 1. A first-order bias correction does not hold at a "
                "bound, and the exact goodness of fit and interval made there would judge a fit the rows do "
                "not choose, so none of the three is given.");
            return figures;
        }
        addBiasCorrected(assay, run.f, figures);
        if (const std::optional<double> power = cellsBelowTheDoubles(assay, run.f); power && small) {
            figures.notes.push_back(
                "The doses lie too far apart for the exact goodness-of-fit probability and interval: at the "
                "estimate a well of the lowest dose with responses holds about 1e" +
                number(*power) + " responding cells, beyond the range of double precision.");
            return figures;
        }
        if (small) addGoodnessOfFit(run);
        if (run.stopped()) return figures;
    }
    if (small) {
        addInterval(run);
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
