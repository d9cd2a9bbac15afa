#!/usr/bin/env bash
# Checks the Debian package that tools/package.sh built: unpacks it into a
# scratch root, runs the unpacked program headless on an installed example,
# validates the menu entry, the file types and the software-centre entry,
# lints the manual page and the package, and checks that the version and
# copyright everywhere are the build's own.
set -euo pipefail
cd "$(dirname "$0")/.."
fault() { echo "check-package: $*" >&2; exit 1; }

version=$(sed -n 's/^project(titrex VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
copyright=$(sed -n 's/^set(TITREX_COPYRIGHT "\(.*\)")$/\1/p' CMakeLists.txt)
[ -n "$version" ] && [ -n "$copyright" ] || fault "no version or copyright in CMakeLists.txt"
deb=build-package/titrex_${version}_amd64.deb
[ -f "$deb" ] || fault "no $deb (run tools/package.sh)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fault "the package's version is not $version"
for needed in libqt6svg6 fonts-liberation2 fonts-dejavu-core; do
  dpkg-deb -f "$deb" Depends | grep -q "$needed" || fault "the package does not depend on $needed"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fault "the package's Depends lack the Qt libraries"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
usr=$root/usr

# The program, unpacked, headless.
[ "$("$usr/bin/titrex" --version)" = "titrex $version" ] || fault "titrex --version does not say titrex $version"
report=$("$usr/bin/titrex" analyze "$usr/share/titrex/examples/spleen-day7.txa")
grep -q 'Analysis Name: Spleen day 7' <<<"$report" || fault "the installed example gave no report"
grep -q 'Frequency: *1 in 586' <<<"$report" || fault "the installed example's report lacks its frequency"
(cd "$root" && "$usr/bin/titrex" chart --output chart.png "$usr/share/titrex/examples/spleen-day7.txa")
file "$root/chart.png" | grep -q 'PNG image data, 900 x 600' || fault "the installed example gave no chart"
[ -f "$usr/share/titrex/help/index.html" ] || fault "no user guide"
if dpkg-deb -c "$deb" | grep -E '_test|_bench|_fuzz|render_icon'; then fault "a test, benchmark or build tool is packaged"; fi

# The desktop's files.
desktop-file-validate "$usr/share/applications/titrex.desktop"
metainfo=$(ls "$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | sed 's/.*"\(.*\)"/\1/')
[ "$newest" = "$version" ] || fault "the metainfo's newest release is $newest, not $version"
mime=$root/mime-check
mkdir -p "$mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/titrex.xml" "$mime/mime/packages/"
XDG_DATA_HOME=$mime XDG_DATA_DIRS=$mime update-mime-database "$mime/mime"
grep -q '^application/x-titrex-analysis:\*\.txa$' "$mime/mime/globs" || fault "no *.txa glob"
for size in 16 22 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/titrex.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fault "$icon is not a $size-pixel PNG"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/titrex.svg" ] || fault "no scalable icon"

# The manual page, and the documents Debian asks for.
gunzip -c "$usr/share/man/man1/titrex.1.gz" >"$root/titrex.1"
[ -z "$(groff -ww -z -man "$root/titrex.1" 2>&1)" ] || fault "groff warns about the manual page"
mandoc -T lint -W warning "$root/titrex.1" || fault "mandoc finds faults in the manual page"
MANWIDTH=80 man -l "$root/titrex.1" | grep -q 'titrex - limiting-dilution analysis' || fault "man does not render the page"
grep -qxF "Copyright: $copyright" "$usr/share/doc/titrex/copyright" || fault "the copyright file does not say $copyright"
grep -q 'LGPL-3' "$usr/share/doc/titrex/copyright" && grep -q 'BSL-1.0' "$usr/share/doc/titrex/copyright" ||
  fault "the copyright file does not name Qt's and Boost's licences"
[ "$(gunzip -c "$usr/share/doc/titrex/changelog.gz" | head -n 1)" = "titrex ($version) unstable; urgency=medium" ] ||
  fault "the changelog's newest entry is not $version"
lintian --fail-on error "$deb"
echo "check-package: $deb unpacks, runs, validates and lints clean"
