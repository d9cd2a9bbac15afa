#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/dilution_data.h"
#include "statistics/ordering_interval.h"

namespace titrex {

// The figures that assays of few wells need most, where the single-hit
// estimate is most biased and the report's chi-square p-values and Wald
// bounds least to be trusted (under the single-hit model; rows of one dose
// pooled):
// - the bias-corrected estimate f^ - b(f^), b the first-order bias (Cox and
//   Snell 1968; for dilution assays Gart 1991, Hepworth and Watson 2009);
// - the exact goodness-of-fit probability (Myers, McQuay and Hollinger
//   1994, "PGOF");
// - the exact 95% interval by likelihood-ratio ordering (the same).
// All from f^, the maximum of the likelihood over f <= 1 (as every
// reported estimate), solved to 1e-14 in ln f; none of the three where f^
// lies at that bound, f = 1 (the likelihood still rising there, the
// single-hit fit's own maximum lies beyond), nor the exact two where a well
// of the lowest dose holds fewer cells at f^ than the doubles reach.
//
// The bias-corrected estimate for every assay. The other two for assays of
// at most 2,000 wells (beyond, the report's large-sample figures hold, and
// the exact ones would take long): exact where feasible, within one budget
// of work for both (about a second on one core; the goodness of fit first,
// for up to 100 doses, the interval for up to 1e9 outcomes with what is
// left, and in at most 400 MB); otherwise, for up to 50 doses, each from
// 10,000 Monte Carlo samples of one fixed seed, with its standard error,
// each within a budget of its own (about half a second). A budget that runs
// out leaves the figure to the samples, or none, and a note says so.
//
// A stop asked for through `stop` (from another thread) ends the work soon;
// the figures are then incomplete and `stopped` is true.
struct SmallAssayFigures {
    // f^ over f <= 1: 0 without responses, none where every well responded.
    std::optional<double> estimate;
    std::optional<double> biasCorrectedProportion;
    std::optional<double> exactGoodnessOfFitP;
    // Where exactGoodnessOfFitP is an estimate from samples (then "about"
    // it): its standard error.
    std::optional<double> goodnessOfFitStandardError;
    std::optional<OrderingInterval> exactInterval95;  // its own `sampled` and standard errors
    double outcomes = 0;                              // prod (T_i + 1) over the pooled doses
    bool sampled = false;                             // some figure is a Monte Carlo estimate
    int samples = 0;                                  // its samples, each figure's own
    std::vector<std::string> notes;                   // where a figure is missing, or how one was made
    bool stopped = false;                             // a stop was asked for before the figures were made
};

inline constexpr std::size_t kExactGoodnessOfFitDoseLimit = 100;
// The budgets, in FigureBudget's units (about a nanosecond of one core).
inline constexpr double kExactFigureWork = 1.3e9;
inline constexpr double kExactIntervalBytes = 400.0 * 1024 * 1024;
inline constexpr double kSampledFigureWork = 4e8;
inline constexpr int kMonteCarloSamples = 10000;
inline constexpr std::uint64_t kMonteCarloSeed = 19940301;
inline constexpr double kFigureWellLimit = 2000;
inline constexpr std::size_t kSampledDoseLimit = 50;

// What the figures may spend: the budgets above, smaller in the tests that
// watch them run out.
struct SmallAssayLimits {
    double exactWork = kExactFigureWork;
    double exactIntervalBytes = kExactIntervalBytes;
    double sampledWork = kSampledFigureWork;
};

// `rows` are checked rows holding at least one row.
SmallAssayFigures computeSmallAssayFigures(const DilutionSet& rows, std::stop_token stop = {},
                                           const SmallAssayLimits& limits = {});

// The digits an estimate holds, given its standard error: its significant
// digits down to the second of the error (at least 1), for printing it.
int heldSignificantDigits(double value, double standardError);

}  // namespace titrex
