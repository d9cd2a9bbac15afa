#!/usr/bin/env bash
# Builds an optimised build/titrex and starts the desktop program; without a
# display it says so and analyses a bundled example on the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_TESTS=OFF
cmake --build build --target titrex
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/titrex
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the desktop program needs one."
echo "The same analysis on the command line, build/titrex analyze examples/spleen-day7.txa:"
echo
build/titrex analyze examples/spleen-day7.txa
