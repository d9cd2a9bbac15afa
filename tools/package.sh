#!/usr/bin/env bash
# Builds the Debian package build-package/titrex_VERSION_amd64.deb: an
# optimised build of the program alone, with Debian's hardening flags, then
# CPack from the install rules. Installs what it needs first, as the other
# tools do. Install the package with `apt install ./build-package/titrex_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-dependencies.sh --with-package
# TITREX_JOBS or CMAKE_BUILD_PARALLEL_LEVEL caps the parallel jobs.
jobs=${TITREX_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}

# The compiler and linker flags a Debian package is built with: stack
# protection, fortified functions, read-only relocations, bind now, PIE.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

rm -f build-package/titrex_*.deb
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  ${TITREX_WARNINGS_AS_ERRORS:+-DTITREX_WARNINGS_AS_ERRORS="$TITREX_WARNINGS_AS_ERRORS"}
cmake --build build-package -j "$jobs"
(cd build-package && cpack -G DEB)
ls build-package/titrex_*_amd64.deb
