#pragma once

#include <cstdint>
#include <optional>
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
// reported estimate), solved to 1e-14 in ln f.
//
// The bias-corrected estimate for every assay. The other two for assays of
// at most 2,000 wells (beyond, the report's large-sample figures hold, and
// the exact ones would take long): exact where feasible, the goodness-of-fit
// probability for up to 100 doses within 5e7 partial outcomes of its branch
// and bound (about a second), the interval up to 1e9 outcomes within 2e7
// units of its work (partial outcomes visited and outcome maxima found,
// about ten seconds at most); otherwise, for up to 50 doses, each from
// 10,000 Monte Carlo samples of one fixed seed.
struct SmallAssayFigures {
    // f^ over f <= 1: 0 without responses, none where every well responded.
    std::optional<double> estimate;
    std::optional<double> biasCorrectedProportion;
    std::optional<double> exactGoodnessOfFitP;
    std::optional<OrderingInterval> exactInterval95;
    double outcomes = 0;             // prod (T_i + 1) over the pooled doses
    bool sampled = false;            // some figure is a Monte Carlo estimate
    int samples = 0;                 // its samples, each figure's own
    std::vector<std::string> notes;  // where a figure is missing, or how one was made
};

inline constexpr std::size_t kExactGoodnessOfFitDoseLimit = 100;
inline constexpr double kGoodnessOfFitNodeLimit = 5e7;
inline constexpr double kIntervalWorkLimit = 2e7;
inline constexpr int kMonteCarloSamples = 10000;
inline constexpr std::uint64_t kMonteCarloSeed = 19940301;
inline constexpr double kFigureWellLimit = 2000;
inline constexpr std::size_t kSampledDoseLimit = 50;

// `rows` are checked rows holding at least one row.
SmallAssayFigures computeSmallAssayFigures(const DilutionSet& rows);

}  // namespace titrex
