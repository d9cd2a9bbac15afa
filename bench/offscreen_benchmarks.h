#pragma once

#include <benchmark/benchmark.h>

#include "gui/offscreen_session.h"

namespace titrex {

// Runs the benchmarks given on the command line against one offscreen
// session of the desktop program, which `session` points to meanwhile.
inline int runOffscreenBenchmarks(int argc, char** argv, OffscreenSession*& session) {
    OffscreenSession shown(argc, argv, 1024, 768);
    benchmark::Initialize(&argc, argv);
    session = &shown;
    benchmark::RunSpecifiedBenchmarks();
    session = nullptr;
    benchmark::Shutdown();
    return 0;
}

}  // namespace titrex
