// How good the sampled exact interval is (Release, -DTITREX_BUILD_BENCH=ON):
//   bench/sampled_interval_bench
// For a table of assays, the interval from the figures' own 10,000 samples
// (and seed) against a reference from 1,000,000 samples of another seed
// (and against the exact interval where that can be made): each end's
// distance in its own standard errors (`lowerZ`, `upperZ`; an error where
// it is 3 or more). Then the same search from 20 other seeds: the mean
// signed distance (`lowerOutward`, `upperOutward`, in standard errors,
// positive outward, a lower end below the reference or an upper one above)
// says whether taking the outermost crossing of a noisy estimate biases the
// ends outward, and the spread of the ends over the seeds (`lowerSpread`,
// `upperSpread`, their standard deviation over the mean standard error
// given) whether the standard errors are the right size (about 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "statistics/figure_budget.h"
#include "statistics/ordering_interval.h"
#include "statistics/pooled_assay.h"
#include "statistics/small_assay.h"

namespace titrex {
namespace {

constexpr int kReferenceSamples = 1000000;
constexpr int kSeeds = 20;

struct Assay {
    const char* name;
    std::vector<double> dose, responding, tested;
};

// Single wells at doses 1000, 1001, ... (responses alternating 0, 1) beside
// one dose of many wells: the exact interval's rows outgrow its budget.
Assay singleWellsBeside(const char* name, int singles, double dose, double responding, double tested) {
    Assay assay{name, {}, {}, {}};
    for (int i = 0; i < singles; ++i) {
        assay.dose.push_back(1000.0 + i);
        assay.responding.push_back(i % 2);
        assay.tested.push_back(1);
    }
    assay.dose.push_back(dose);
    assay.responding.push_back(responding);
    assay.tested.push_back(tested);
    return assay;
}

Assay series(const char* name, double first, double fold, double tested, const std::vector<double>& responding) {
    Assay assay{name, {}, responding, std::vector<double>(responding.size(), tested)};
    for (std::size_t i = 0; i < responding.size(); ++i)
        assay.dose.push_back(first * std::pow(fold, static_cast<double>(i)));
    return assay;
}

std::vector<Assay> assays() {
    return {
        {"Myers 36/36/6/6", {25000, 100000, 500000, 2500000}, {0, 1, 9, 30}, {6, 6, 36, 36}},
        series("6 doses of 24, 2-fold", 122.506, 2, 24, {5, 3, 10, 13, 23, 23}),
        series("7 doses of 24, 2-fold", 86.625, 2, 24, {1, 7, 6, 12, 17, 22, 24}),
        series("9 doses of 9, 1.5-fold", 136.889, 1.5, 9, {1, 4, 3, 3, 3, 6, 8, 8, 9}),
        series("12 doses of 96, 2-fold", 15.3133, 2, 96, {0, 5, 7, 11, 22, 37, 68, 79, 94, 96, 96, 96}),
        series("20 doses of 100, 1.2-fold", 122.606, 1.2, 100,
               {11, 8, 12, 17, 22, 23, 34, 39, 43, 43, 44, 60, 65, 79, 79, 82, 90, 95, 93, 100}),
        series("50 doses of 40, 1.05-fold", 209.699, 1.05, 40,
               {7,  12, 11, 3,  5,  13, 6,  7,  11, 15, 13, 18, 17, 19, 15, 13, 13, 12, 16, 17, 19, 17, 23, 18, 22,
                22, 19, 27, 23, 18, 26, 19, 27, 30, 31, 25, 32, 27, 34, 35, 33, 29, 31, 35, 28, 33, 35, 36, 37, 33}),
        series("one response in 20 doses of 40", 300, 1.1, 40,
               {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
        singleWellsBeside("24 single wells and 48 at one dose", 24, 1012.25, 24, 48),
        singleWellsBeside("22 single wells and 200 at one dose", 22, 1011.25, 100, 200),
    };
}

PooledAssay pooled(const Assay& a) { return PooledAssay{a.dose, a.tested, a.responding}; }

double proportionOf(const PooledAssay& assay) {
    return std::exp(outcomeMaximum(assay, assay.responding, std::log(assay.responses() / assay.exposure()), 1e-14).a);
}

std::optional<OrderingInterval> sampled(const PooledAssay& assay, double f, int samples, std::uint64_t seed) {
    FigureBudget budget(FigureBudget::kUnlimited);
    return sampledOrderingInterval(assay, f, samples, seed, budget);
}

// The distance of an end from the reference in its own standard errors,
// the reference's added (positive outward: `toward` is -1 for the lower end).
double distance(double end, double error, double reference, double referenceError, int toward) {
    return toward * (end - reference) / std::sqrt(error * error + referenceError * referenceError);
}

void BM_SampledInterval(benchmark::State& state, const Assay& a) {
    const PooledAssay assay = pooled(a);
    const double f = proportionOf(assay);
    for (auto _ : state) {
        const std::optional<OrderingInterval> figure = sampled(assay, f, kMonteCarloSamples, kMonteCarloSeed + 1);
        const std::optional<OrderingInterval> reference = sampled(assay, f, kReferenceSamples, 7);
        if (!figure || !reference || !figure->lowerStandardError || !figure->upperStandardError ||
            !reference->lowerStandardError || !reference->upperStandardError) {
            state.SkipWithError("no interval or no standard error");
            return;
        }
        const double lowerZ = distance(figure->lowerProportion, *figure->lowerStandardError, reference->lowerProportion,
                                       *reference->lowerStandardError, -1);
        const double upperZ = distance(figure->upperProportion, *figure->upperStandardError, reference->upperProportion,
                                       *reference->upperStandardError, 1);
        state.counters["lowerZ"] = lowerZ;
        state.counters["upperZ"] = upperZ;
        // The exact ends, where they can be made in a minute.
        FigureBudget exactBudget(6e10, kExactIntervalBytes * 4);
        if (assay.outcomeCount() <= kExactOutcomeLimit)
            if (const std::optional<OrderingInterval> exact = exactOrderingInterval(assay, f, exactBudget)) {
                state.counters["lowerZExact"] =
                    distance(figure->lowerProportion, *figure->lowerStandardError, exact->lowerProportion, 0, -1);
                state.counters["upperZExact"] =
                    distance(figure->upperProportion, *figure->upperStandardError, exact->upperProportion, 0, 1);
            }
        // Over other seeds: the mean outward distance, and the ends' spread
        // against the standard errors they give.
        std::vector<double> lowers, uppers;
        double outwardLower = 0, outwardUpper = 0, lowerError = 0, upperError = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const std::optional<OrderingInterval> other = sampled(assay, f, kMonteCarloSamples, 1000 + seed);
            if (!other || !other->lowerStandardError || !other->upperStandardError) continue;
            outwardLower += (reference->lowerProportion - other->lowerProportion) / *other->lowerStandardError;
            outwardUpper += (other->upperProportion - reference->upperProportion) / *other->upperStandardError;
            lowerError += *other->lowerStandardError;
            upperError += *other->upperStandardError;
            lowers.push_back(other->lowerProportion);
            uppers.push_back(other->upperProportion);
        }
        const auto spread = [](const std::vector<double>& values) {
            double mean = 0, squares = 0;
            for (const double v : values) mean += v / static_cast<double>(values.size());
            for (const double v : values) squares += (v - mean) * (v - mean);
            return std::sqrt(squares / static_cast<double>(values.size() - 1));
        };
        const auto n = static_cast<double>(lowers.size());
        if (lowers.size() > 1) {
            state.counters["lowerOutward"] = outwardLower / n;
            state.counters["upperOutward"] = outwardUpper / n;
            state.counters["lowerSpread"] = spread(lowers) / (lowerError / n);
            state.counters["upperSpread"] = spread(uppers) / (upperError / n);
        }
        if (std::fabs(lowerZ) >= 3 || std::fabs(upperZ) >= 3) state.SkipWithError("an end 3 standard errors off");
    }
}

}  // namespace
}  // namespace titrex

int main(int argc, char** argv) {
    static const std::vector<titrex::Assay> table = titrex::assays();
    for (const titrex::Assay& assay : table)
        benchmark::RegisterBenchmark((std::string("BM_SampledInterval/") + assay.name).c_str(),
                                     [&assay](benchmark::State& state) { titrex::BM_SampledInterval(state, assay); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
