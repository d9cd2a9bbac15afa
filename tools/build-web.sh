#!/usr/bin/env bash
# Builds the page: build-web/titrex.html, one file that holds the program's
# engine, statistics, chart and analysis window compiled to WebAssembly,
# and opens from a disk by double-click, offline. Installs what it needs
# first (Debian 12's Emscripten among it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh --with-web
jobs=${TITREX_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}

# Debian's Emscripten finds its JavaScript helpers (acorn) among Debian's
# Node modules, which a node of another origin does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Boost's headers alone, through a folder of their own: the host's C
# library headers beside them in /usr/include must stay out of the build.
mkdir -p build-web/host-headers
ln -sfn /usr/include/boost build-web/host-headers/boost

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_TESTS=OFF \
  -DTITREX_WARNINGS_AS_ERRORS="${TITREX_WARNINGS_AS_ERRORS:-OFF}" \
  -DBoost_INCLUDE_DIR="$PWD/build-web/host-headers" -DBoost_NO_BOOST_CMAKE=ON
cmake --build build-web -j "$jobs" --target titrex_html
echo "build-web/titrex.html: $(stat -c %s build-web/titrex.html) bytes"
