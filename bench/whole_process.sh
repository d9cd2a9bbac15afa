#!/usr/bin/env bash
# `titrex analyze` of a large data file as a whole process, beside R's
# statmod elda reading and fitting the same file, timed by hyperfine. The
# file is laid out as the analysis benchmarks' files are: a name line, then
# the table with doubled and narrowed TABs; 25 doses over three decades, 24
# wells, one responding cell in 1,000, a comment on every tenth row.
#   bash bench/whole_process.sh [path/to/titrex] [rows]
# Needs hyperfine, R and statmod: tools/install-dependencies.sh --with-r
set -euo pipefail
titrex=${1:-build-release/titrex}
rows=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file=$folder/bench-$rows.txa

awk -v n="$rows" 'function cell(text, long) { return text (length(text) < long ? "\t\t" : "\t") }
BEGIN { srand(20261218); printf "Analysis Name: bench\r\n\r\n"
  printf "Row\t\tDose\t\tResponses\tTested\t\tComments"
  for (i = 0; i < n; ++i) {
    dose = int(10 ^ (2 + 3 * (i % 25) / 25) + 0.5); p = 1 - exp(-dose / 1000); r = 0
    for (w = 0; w < 24; ++w) if (rand() < p) ++r
    printf "\r\n%s%s%s%s%s", cell(i + 1, 10), cell(dose, 8), cell(r, 8), cell(24, 8), (i % 10 == 0 ? "plate " i / 10 : "")
  }
  printf "\r\n" }' >"$file"

"$titrex" analyze "$file" >"$folder/report"
head -2 "$folder/report"
Rscript "$here/elda_file.R" "$file"
hyperfine -N --warmup 3 --runs 30 --export-markdown "$folder/times.md" \
  -n "titrex analyze ($rows rows)" "$titrex analyze $file" \
  -n "R statmod elda ($rows rows)" "Rscript $here/elda_file.R $file"
cat "$folder/times.md"
