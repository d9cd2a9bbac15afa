#!/usr/bin/env bash
# Installs what building and testing Titrex needs on Debian 12, skipping
# what is already there.
set -euo pipefail

# The desktop program: Qt 6 Widgets, Print Support and SVG, and fonts that
# stand in for Arial, Times New Roman and Courier New with the same metrics;
# the print tests read their PDF back with poppler's pdftotext. The chart
# is drawn in DejaVu Sans, which has every sign it writes (the minus sign,
# superscript digits, the en dash).
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libboost-dev clang libclang-rt-14-dev locales
  qt6-base-dev qt6-svg-dev fonts-liberation2 fonts-dejavu-core fontconfig poppler-utils time)
# The Debian package: Debian's build flags and shared-library dependencies
# (CPack reads the program's libraries with file); the checks of the menu
# entry, the file types (the tests build a MIME database), the software-
# centre entry, the manual page and the package itself.
packages+=(dpkg-dev file desktop-file-utils shared-mime-info appstream groff-base mandoc man-db lintian)
case "${1:-}" in
  --with-r) packages+=(r-base-core r-cran-statmod hyperfine) ;;
  # Running the desktop program on a virtual display, typing into it and
  # taking screenshots.
  --with-display) packages+=(xvfb xdotool x11-utils imagemagick openbox) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
