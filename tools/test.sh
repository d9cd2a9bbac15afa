#!/usr/bin/env bash
# Runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short bounded fuzz run of the loader
# and the analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTITREX_SANITIZE=ON
cmake --build build-test -j "$jobs"
# A German locale, to show that no number depends on the process locale.
mkdir -p build-test/locale
localedef -i de_DE -f UTF-8 build-test/locale/de_DE.UTF-8 2>/dev/null || true
export LOCPATH="$PWD/build-test/locale"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTITREX_BUILD_TESTS=OFF -DTITREX_BUILD_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target load_and_analyze_fuzz
mkdir -p build-fuzz/corpus
seconds=${TITREX_FUZZ_SECONDS:-60}
build-fuzz/fuzz/load_and_analyze_fuzz -max_total_time="$seconds" -timeout=10 -max_len=65536 \
  -rss_limit_mb=2048 -print_final_stats=1 build-fuzz/corpus examples tests/data 2>&1 | tail -n 15
echo "fuzz: no crash, hang or non-finite number in ${seconds}s"

(cd build-test && ctest --output-on-failure -j "$jobs")
