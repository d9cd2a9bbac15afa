#!/usr/bin/env bash
# Peak memory of `titrex analyze` on a million-row data file, in bytes a
# row, as /usr/bin/time -v measures it (the maximum resident set, which
# includes the program itself). Two files: replicate rows (four doses, as
# an assay has them) and rows whose doses all differ (nothing shared).
#   bash bench/peak_memory.sh [path/to/titrex] [rows]
set -euo pipefail
titrex=${1:-build-release/titrex}
rows=${2:-1000000}
if [ ! -x /usr/bin/time ]; then
  echo "bench/peak_memory.sh needs /usr/bin/time (Debian package 'time')" >&2
  exit 1
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

awk -v n="$rows" 'BEGIN { split("1000 500 250 125", d, " "); split("20 14 8 4", r, " ");
  for (i = 0; i < n; ++i) { k = i % 4 + 1; printf "%s\t%s\t24\n", d[k], r[k] } }' >"$folder/replicate.txt"
awk -v n="$rows" 'BEGIN { srand(1);
  for (i = 0; i < n; ++i) printf "%.3f\t%d\t24\tc\n", 100 + i * 0.001, 1 + int(rand() * 23) }' >"$folder/distinct.txt"

for kind in replicate distinct; do
  for save in "" "--save $folder"; do
    kib=$(/usr/bin/time -v "$titrex" analyze --name x $save "$folder/$kind.txt" 2>&1 >/dev/null |
      awk -F': ' '/Maximum resident set size/ { print $2 }')
    awk -v kind="$kind" -v save="${save:+--save}" -v kib="$kib" -v rows="$rows" \
      'BEGIN { printf "%-9s %-7s %8d KiB  %6.1f bytes a row\n", kind, save, kib, kib * 1024 / rows }'
  done
done
