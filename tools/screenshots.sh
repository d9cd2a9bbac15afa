#!/usr/bin/env bash
# Starts the desktop program on a virtual display as a new user would, types
# the four-row example and a name, runs the analysis, and writes PNG
# screenshots into the folder given: the splash, the main window with the
# report, its Chart window, the pop-up menu, the About window and the help
# window; then saves that analysis and two more, checks that each file holds
# exactly the report the command line gives for its rows, shows the
# comparison window with them, and last the Chart window of data where every
# well responded.
#
#   bash tools/screenshots.sh FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/screenshots.sh FOLDER" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$root"
bash tools/install-dependencies.sh --with-display
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTITREX_BUILD_TESTS=OFF > /dev/null
cmake --build build --target titrex > /dev/null

display=""
for n in $(seq 91 99); do
  if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "tools/screenshots.sh: no free display :91 to :99" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
# A window manager draws the title bars and keeps the splash on top.
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1

shot() { import -window root "$out/$1"; echo "$out/$1"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
typed() { xdotool type --delay 20 "$1"; }

# A new user: no settings file in the folder the program starts in.
(cd "$work" && exec "$root/build/titrex") > "$work/titrex.log" 2>&1 &
pids+=($!)
sleep 2.5
shot 01-splash.png
# The start-up ends when the splash closes, leaving the main window alone.
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --classname '^titrex$' 2> /dev/null | wc -l)" -eq 1 ] && break
  sleep 0.2
done
sleep 0.5

window=$(xdotool search --onlyvisible --classname '^titrex$' | head -n 1)
xdotool windowactivate --sync "$window"
# The keyboard focus starts in the name box; Tab goes on to the grid's
# first cell. Then the rows as a user types them, and Analyze Data.
typed "Spleen day 7"
key Tab
for row in "1000 20 24" "500 14 24" "250 8 24" "125 4 24"; do
  set -- $row
  typed "$1"; key Tab; typed "$2"; key Tab; typed "$3"; key Return
done
key ctrl+a
sleep 1
shot 02-main-window-with-report.png

# The close box of a maximized child window sits at the right end of the
# menu bar, which no key reaches, 11 pixels in from the main window's right
# edge. xwininfo gives the window's own place on the screen (xdotool's is
# off by the title bar).
close_child() {
  local left top width
  left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  xdotool mousemove $((left + width - 11)) $((top + 10)) click 1
  sleep 0.5
}

# Analyze > Chart Analysis Results: the chart of the report, with the model
# checks beside it; its close box brings the analysis window back.
key alt+a
key h
sleep 1
shot 02a-chart-window.png
close_child

# A block of the Responses column, then the pop-up menu over it.
key Up Up Up Up Right
key shift+Down shift+Down shift+Down
key Menu
sleep 0.5
shot 03-popup-menu-over-a-block.png
key Escape

key alt+h
key a
sleep 0.5
shot 04-about.png
key Return

key F1
sleep 1
shot 05-help.png
help=$(xdotool search --onlyvisible --name '^Titrex Help$' | tail -n 1)
# Closed as a user closes it (the window manager's Alt+F4): destroying the
# window from outside would take the program down with it.
if [ -n "$help" ]; then
  xdotool windowactivate --sync "$help"
  key alt+F4
fi
sleep 0.3
xdotool windowactivate --sync "$window"
sleep 0.3

# The analysis above and two more, each saved from the analysis window into
# the folder the program started in, which the save dialog starts in.
save_as() {
  key ctrl+s
  sleep 1
  typed "$1"
  key Return
  sleep 1
}
save_as spleen-day7.txa
analysis() {
  key ctrl+n
  sleep 0.3
  typed "$1"
  key Tab
  shift
  for row in "$@"; do
    set -- $row
    typed "$1"; key Tab; typed "$2"; key Tab; typed "$3"; key Return
  done
  key ctrl+a
  sleep 0.5
}
analysis "Thymus" "1000 16 24" "500 10 24" "250 6 24" "125 3 24"
save_as thymus.txa
analysis "Bone marrow CFU assay" "40000 18 24" "20000 11 24" "10000 7 24" "5000 3 24"
save_as marrow.txa

# What the keys saved is exactly the report the command line gives for the
# same name and rows (read from standard input, so no file line).
same_report() {
  local file=$1 name=$2
  shift 2
  local rows=""
  for row in "$@"; do
    set -- $row
    rows+="$1"$'\t'"$2"$'\t'"$3"$'\r\n'
  done
  if ! printf '%s' "$rows" | "$root/build/titrex" analyze --name "$name" - | cmp -s - "$work/$file"; then
    echo "tools/screenshots.sh: $file is not the report of its rows" >&2
    exit 1
  fi
}
same_report spleen-day7.txa "Spleen day 7" "1000 20 24" "500 14 24" "250 8 24" "125 4 24"
same_report thymus.txa "Thymus" "1000 16 24" "500 10 24" "250 6 24" "125 3 24"
same_report marrow.txa "Bone marrow CFU assay" "40000 18 24" "20000 11 24" "10000 7 24" "5000 3 24"

# Analyze > Compare Analyses: the three, row 1 the comparison row in red.
key alt+a
key c
sleep 1
shot 06-comparison-window.png
# Row 2 becomes the comparison row.
key Down
sleep 0.5
shot 07-comparison-row-2.png
# The help window in front and closed again, then the open dialog
# cancelled: the table stays as it was, row 2 the comparison row.
key F1
sleep 1
help=$(xdotool search --onlyvisible --name '^Titrex Help$' | tail -n 1)
if [ -n "$help" ]; then
  xdotool windowactivate --sync "$help"
  key alt+F4
fi
xdotool windowactivate --sync "$window"
sleep 0.3
key ctrl+o
sleep 1
key Escape
sleep 0.5
shot 08-comparison-after-help-and-open.png
key alt+a
sleep 0.3
shot 09-analyze-menu-while-comparing.png
key Escape
# Its own close box hides it: the analysis window, its caption and the
# commands come back.
close_child
shot 10-comparison-window-closed.png

# Every well responded: the analysis refuses the data, and the chart draws
# the triangles and the exact one-sided 95% bound in place of a fit.
analysis "Marrow every well responding" "4000 12 12" "2000 12 12" "1000 12 12" "500 12 12"
key Return
sleep 0.3
key alt+a
key h
sleep 1
shot 11-chart-every-well-responded.png
kill -0 "${pids[2]}" 2> /dev/null || { echo "tools/screenshots.sh: the program ended early:" >&2; cat "$work/titrex.log" >&2; exit 1; }
