// The small-assay figures' speed goals (Release, -DTITREX_BUILD_BENCH=ON):
//   bench/small_assay_bench
// - all three figures for 36, 36, 6 and 6 wells (67,081 outcomes): under 20 ms;
// - all three for 6 doses of 24 wells (2.4e8 outcomes): under 2 s;
// - the goodness-of-fit probability for 12 doses of 96 wells: under 1 s;
// - whatever the assay, up to 2,000 wells, all three within 2 s and 400 MB
//   (exact where the budget allows, sampled where it runs out): single
//   wells beside one dose of many (whose exact interval would keep
//   gigabytes), and 50 doses of 40 wells (the exact goodness of fit runs
//   out, the interval is sampled).
// Each design is a dilution series with responses as the single-hit model
// gives them at its middle doses; the interval's cost grows as the series
// gets finer (more doses near 50% response), so 2-fold series are run too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/dilution_data.h"
#include "statistics/exact_goodness_of_fit.h"
#include "statistics/pooled_assay.h"
#include "statistics/small_assay.h"

namespace titrex {
namespace {

// Doses top / fold^i, with the responding wells given from the largest dose down.
DilutionSet series(double top, double fold, double tested, const std::vector<double>& responding) {
    DilutionSet set;
    for (std::size_t i = 0; i < responding.size(); ++i)
        set.rows.push_back({top / std::pow(fold, static_cast<double>(i)), responding[i], tested});
    return set;
}

void run(benchmark::State& state, const DilutionSet& rows) {
    for (auto _ : state) {
        const SmallAssayFigures figures = computeSmallAssayFigures(rows);
        if (figures.sampled || !figures.exactInterval95 || !figures.exactGoodnessOfFitP)
            state.SkipWithError("not every figure exact");
        benchmark::DoNotOptimize(figures);
    }
}

// The open R tool's example of 9 s (Myers et al.'s design of 36, 36, 6 and 6 wells).
void BM_AllFigures_36_36_6_6(benchmark::State& state) {
    DilutionSet rows;
    rows.rows = {{2500000, 30, 36}, {500000, 9, 36}, {100000, 1, 6}, {25000, 0, 6}};
    run(state, rows);
}
BENCHMARK(BM_AllFigures_36_36_6_6)->Unit(benchmark::kMillisecond);

void BM_AllFigures_6x24_3fold(benchmark::State& state) { run(state, series(50000, 3, 24, {24, 20, 10, 4, 2, 0})); }
BENCHMARK(BM_AllFigures_6x24_3fold)->Unit(benchmark::kMillisecond);

void BM_AllFigures_6x24_10fold(benchmark::State& state) { run(state, series(50000, 10, 24, {24, 10, 2, 0, 0, 0})); }
BENCHMARK(BM_AllFigures_6x24_10fold)->Unit(benchmark::kMillisecond);

void BM_AllFigures_6x24_2fold(benchmark::State& state) { run(state, series(40000, 2, 24, {24, 21, 13, 10, 6, 5})); }
BENCHMARK(BM_AllFigures_6x24_2fold)->Unit(benchmark::kMillisecond)->Iterations(1);

// Exact or not, within the budget.
void runWithinBudget(benchmark::State& state, const DilutionSet& rows) {
    for (auto _ : state) {
        const SmallAssayFigures figures = computeSmallAssayFigures(rows);
        if (!figures.exactInterval95 || !figures.exactGoodnessOfFitP) state.SkipWithError("a figure missing");
        benchmark::DoNotOptimize(figures);
    }
}

// 24 (or 22) single wells at doses 1000, 1001, ... (responses alternating
// 0, 1) beside 48 wells at 1012.25 (or 200 at 1011.25).
DilutionSet singleWellsBeside(int singles, double dose, double responding, double tested) {
    DilutionSet set;
    for (int i = 0; i < singles; ++i) set.rows.push_back({1000.0 + i, static_cast<double>(i % 2), 1});
    set.rows.push_back({dose, responding, tested});
    return set;
}

void BM_Budget_24SingleWellsAnd48(benchmark::State& state) {
    runWithinBudget(state, singleWellsBeside(24, 1012.25, 24, 48));
}
BENCHMARK(BM_Budget_24SingleWellsAnd48)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Budget_22SingleWellsAnd200(benchmark::State& state) {
    runWithinBudget(state, singleWellsBeside(22, 1011.25, 100, 200));
}
BENCHMARK(BM_Budget_22SingleWellsAnd200)->Unit(benchmark::kMillisecond)->Iterations(1);

// 2,000 wells in 50 doses of 40, 1.05-fold, every dose between 10% and 90%.
void BM_Budget_50x40(benchmark::State& state) {
    const double responding[] = {7,  12, 11, 3,  5,  13, 6,  7,  11, 15, 13, 18, 17, 19, 15, 13, 13,
                                 12, 16, 17, 19, 17, 23, 18, 22, 22, 19, 27, 23, 18, 26, 19, 27, 30,
                                 31, 25, 32, 27, 34, 35, 33, 29, 31, 35, 28, 33, 35, 36, 37, 33};
    DilutionSet rows;
    for (int i = 0; i < 50; ++i) rows.rows.push_back({209.699 * std::pow(1.05, i), responding[i], 40});
    runWithinBudget(state, rows);
}
BENCHMARK(BM_Budget_50x40)->Unit(benchmark::kMillisecond)->Iterations(1);

void goodnessOfFit(benchmark::State& state, double fold, const std::vector<double>& responding) {
    const PooledAssay assay = poolByDose(series(8e4, fold, 96, responding));
    const double f = std::exp(outcomeMaximum(assay, assay.responding, -9, 1e-14).a);
    for (auto _ : state) {
        FigureBudget budget(kExactFigureWork);
        const std::optional<double> p = exactGoodnessOfFitP(assay, f, budget);
        if (!p) state.SkipWithError("not exact");
        benchmark::DoNotOptimize(p);
    }
}

void BM_GoodnessOfFit_12x96_3fold(benchmark::State& state) {
    goodnessOfFit(state, 3, {96, 96, 80, 47, 16, 10, 4, 0, 1, 0, 0, 0});
}
BENCHMARK(BM_GoodnessOfFit_12x96_3fold)->Unit(benchmark::kMillisecond);

// A 2-fold series, seven doses between 5% and 95% response, and an
// outcome less likely than most (p = 0.024): the branch and bound's
// hardest of the kind.
void BM_GoodnessOfFit_12x96_2fold(benchmark::State& state) {
    goodnessOfFit(state, 2, {95, 95, 78, 64, 40, 26, 14, 8, 3, 2, 2, 2});
}
BENCHMARK(BM_GoodnessOfFit_12x96_2fold)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace titrex

BENCHMARK_MAIN();
