#!/usr/bin/env bash
# Builds an optimised build/titrex and analyses a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_TESTS=OFF
cmake --build build --target titrex
build/titrex analyze examples/spleen-day7.txa
