#!/usr/bin/env bash
# Installs what Titrex needs on Debian 12, skipping what is already there.
# Without an option: what building and running the program needs, no more.
# --with-package adds what building and checking the Debian package needs;
# --with-tests that and what the tests, the benchmarks, the fuzzing and the
# page's browser tests need;
# --with-display what running the program on a virtual display needs;
# --with-web what building the page needs (tools/build-web.sh);
# --with-r R and statmod, to measure against them.
set -euo pipefail

# The desktop program: Qt 6 Widgets, Print Support and SVG, and fonts that
# stand in for Arial, Times New Roman and Courier New with the same metrics.
# The chart is drawn in DejaVu Sans, which has every sign it writes (the
# minus sign, superscript digits, the en dash).
packages=(cmake ninja-build g++ libboost-dev libfast-float-dev qt6-base-dev qt6-svg-dev fonts-liberation2 fonts-dejavu-core fontconfig)

for option in "$@"; do
  case "$option" in
    --with-tests | --with-package)
      # The Debian package: Debian's build flags and shared-library
      # dependencies (CPack reads the program's libraries with file); the
      # checks of the menu entry, the file types (the tests build a MIME
      # database), the software-centre entry, the manual page and the
      # package itself.
      packages+=(dpkg-dev file desktop-file-utils shared-mime-info appstream groff-base mandoc man-db lintian)
      # The tests, benchmarks and fuzzing: GoogleTest, Google Benchmark,
      # clang with its sanitizer and fuzzer runtime, a German locale, the
      # print tests' pdftotext, /usr/bin/time for the memory benchmarks.
      [ "$option" = --with-tests ] &&
        packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev locales poppler-utils time)
      # The page's build and its tests in headless Chromium (Selenium with
      # Debian's Python).
      [ "$option" = --with-tests ] && packages+=(emscripten python3 chromium chromium-driver python3-selenium)
      ;;
    --with-r) packages+=(r-base-core r-cran-statmod hyperfine) ;;
    # The page: Debian's Emscripten (with its clang, lld, binaryen and node),
    # and Python for putting the page together.
    --with-web) packages+=(emscripten python3) ;;
    # Running the desktop program on a virtual display, typing into it and
    # taking screenshots.
    --with-display) packages+=(xvfb xdotool x11-utils imagemagick openbox) ;;
    *)
      echo "usage: tools/install-dependencies.sh [--with-package] [--with-tests] [--with-display] [--with-web] [--with-r]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "tools/install-dependencies.sh: missing packages and no sudo; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
