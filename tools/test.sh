#!/usr/bin/env bash
# Runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the same tests optimised (with the benchmarks
# built), the page built and tested in headless Chromium, the Debian package
# built and checked, then short bounded fuzz runs of the loader and the
# analysis, of the two commands and of the chart. The unit tests come first,
# so that a failure shows in seconds rather than after the fuzz runs.
# Warnings are errors in every build here but the page's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh --with-tests
# TITREX_JOBS (or CMake's own CMAKE_BUILD_PARALLEL_LEVEL) caps the parallel
# jobs where several builds share a machine.
jobs=${TITREX_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTITREX_SANITIZE=ON -DTITREX_WARNINGS_AS_ERRORS=ON
cmake --build build-test -j "$jobs"

# A German locale (decimal comma), to show that no number depends on the
# process locale. The test that uses it fails rather than skips when
# TITREX_GERMAN_LOCALE names a locale it cannot set.
mkdir -p build-test/locale
if ! localedef -i de_DE -f UTF-8 build-test/locale/de_DE.UTF-8 ||
  [ "$(LOCPATH="$PWD/build-test/locale" LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" != "," ]; then
  echo "tools/test.sh: cannot build the German locale de_DE.UTF-8 (is the 'locales' package installed?)" >&2
  exit 1
fi
export LOCPATH="$PWD/build-test/locale"
export TITREX_GERMAN_LOCALE=de_DE.UTF-8
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j "$jobs")

# Optimised, as a packager builds it.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_BENCH=ON -DTITREX_WARNINGS_AS_ERRORS=ON
cmake --build build-release -j "$jobs"
(cd build-release && ctest --output-on-failure -j "$jobs")

# The page, built as tools/build-web.sh builds it, then driven through its
# own controls in headless Chromium, offline, beside the optimised command
# line: its reports, saves, comparisons and chart values must be the
# command's. (Warnings stay warnings there: wasm32's 32-bit size_t finds
# narrowings that no 64-bit build sees.)
bash tools/build-web.sh
TITREX_PAGE="$PWD/build-web/titrex.html" TITREX_CLI="$PWD/build-release/titrex" \
  /usr/bin/python3 -m unittest discover -s tests/web -p 'test_*.py' -v

# The Debian package, built as a user builds it, then unpacked and checked.
TITREX_WARNINGS_AS_ERRORS=ON bash tools/package.sh
bash tools/check-package.sh

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTITREX_BUILD_TESTS=OFF -DTITREX_BUILD_FUZZ=ON -DTITREX_WARNINGS_AS_ERRORS=ON
cmake --build build-fuzz -j "$jobs" --target load_and_analyze_fuzz command_line_fuzz chart_fuzz
mkdir -p build-fuzz/corpus build-fuzz/corpus-command-line build-fuzz/corpus-chart
seconds=${TITREX_FUZZ_SECONDS:-60}
build-fuzz/fuzz/load_and_analyze_fuzz -max_total_time="$seconds" -timeout=10 -max_len=65536 \
  -rss_limit_mb=2048 -print_final_stats=1 build-fuzz/corpus examples tests/data 2>&1 | tail -n 15
echo "fuzz: loading and analysing ran clean for ${seconds}s: no crash, hang, non-finite number or report away from the maximum"
# Both commands: arguments, standard input, files and saves in a scratch
# folder, which the target works in: its corpus and findings take full paths.
build-fuzz/fuzz/command_line_fuzz -max_total_time="$seconds" -timeout=10 -max_len=8192 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$PWD/build-fuzz/" \
  "$PWD/build-fuzz/corpus-command-line" 2>&1 | tail -n 6
echo "fuzz: the commands ran clean for ${seconds}s"
# The chart: rows and names charted in both views, laid out and drawn as
# SVG, with the small-assay figures of the panel. Qt's font configuration
# lives as long as the one application the target keeps.
LSAN_OPTIONS="suppressions=$PWD/fuzz/chart_fuzz.lsan.supp" build-fuzz/fuzz/chart_fuzz -max_total_time="$seconds" \
  -timeout=10 -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$PWD/build-fuzz/chart-" \
  build-fuzz/corpus-chart 2>&1 | tail -n 12
echo "fuzz: the chart ran clean for ${seconds}s"
