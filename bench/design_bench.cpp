#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "statistics/assay_plan.h"

namespace titrex {
namespace {

PlanRequest rangeRequest(double commoner, double rarer) {
    PlanRequest request;
    request.range = std::pair{commoner, rarer};
    return request;
}

// The plan without its coverage: the design, its figures and those of
// the series beside it. Ranges 10-fold, 100-fold, 10^4-fold and 10^8-fold.
void BM_PlanAssay(benchmark::State& state) {
    const PlanRequest request = rangeRequest(1000, 1000 * std::pow(10.0, static_cast<double>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(planAssay(request));
}
BENCHMARK(BM_PlanAssay)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The same in a 3-fold series and in whole rows of 12, and the fewest
// wells for a precision (one design a step of the search).
void BM_PlanAssayWithLimits(benchmark::State& state) {
    PlanRequest request = rangeRequest(1000, 100000);
    if (state.range(0) == 0) request.limits.dilutionFactor = 3;
    if (state.range(0) == 1) request.limits.rowWells = 12;
    if (state.range(0) == 2) request.precision = 1.5;
    for (auto _ : state) benchmark::DoNotOptimize(planAssay(request));
}
BENCHMARK(BM_PlanAssayWithLimits)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The exact coverage of every design of the plan of 96 wells for 1 in
// 1,000 to 1 in 100,000 at its three frequencies, on the machine's cores.
void BM_PlanCoverage(benchmark::State& state) {
    const AssayPlan plan = *planAssay(rangeRequest(1000, 100000)).plan;
    for (auto _ : state) {
        AssayPlan copy = plan;
        addPlanCoverage(copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PlanCoverage)->Unit(benchmark::kMillisecond)->UseRealTime();

// `titrex design --range 1:1000,1:100000` (96 wells) as a whole process,
// without the coverage figures (0) and with them (1).
void BM_DesignCommandProcess(benchmark::State& state) {
    const std::string command = std::string(TITREX_BINARY) + " design --range 1:1000,1:100000" +
                                (state.range(0) == 0 ? " --no-coverage" : "") + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("titrex design failed");
}
BENCHMARK(BM_DesignCommandProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace titrex

BENCHMARK_MAIN();
