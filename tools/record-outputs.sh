#!/usr/bin/env bash
# Records everything `titrex analyze` and `titrex compare` give for a fixed
# set of inputs: standard output, standard error, exit status and every file
# saved, one folder per run. Two recordings of different builds compare with
# `diff -r`: a change of shape must leave them byte-identical.
#
#   bash tools/record-outputs.sh path/to/titrex RESULT-FOLDER [FILES]
#
# The inputs (the examples, the test data files and FILES generated files,
# 3000 by default, drawn from a fixed seed) and the save folders stand at
# the same paths for every recording, since reports name their files by path.
set -euo pipefail
titrex=$(realpath "$1")
result=$2
count=${3:-3000}
here=$(cd "$(dirname "$0")/.." && pwd)
work=/tmp/titrex-recorded-outputs
jobs=${TITREX_JOBS:-4}

# One recording at a time on a machine: another waits for the folder
# rather than overwriting the inputs a running one reads.
exec 9>"$work.lock"
if ! flock -n 9; then
  echo "tools/record-outputs.sh: waiting for the recording already running to finish" >&2
  flock 9
fi

rm -rf "$work" "$result"
mkdir -p "$work/in" "$work/save" "$result"
cp "$here"/examples/* "$here"/tests/data/app/* "$work/in/"

python3 - "$work/in" "$count" <<'EOF'
import random, sys
folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(20261218)

def number(value):
    kind = rng.random()
    if kind < 0.6: return str(value)
    if kind < 0.7: return "%g" % value
    if kind < 0.8: return "%.1f" % value if value == int(value) else str(value)
    if kind < 0.9: return " ".join(str(value)) if rng.random() < 0.5 else " %s " % value
    return "%.2E" % value

def row():
    dose = rng.choice([1, 10, 100, 125, 250, 500, 1000, 3000, 1e4, 2.5e5, 0.37, 17.25])
    dose = dose * rng.choice([1, 1, 1, 2, 3, 0.5])
    tested = rng.choice([1, 6, 8, 12, 24, 24, 48, 96])
    responses = rng.randint(0, tested)
    comment = rng.choice(["", "", "", "plate 1", "contaminated, scored negative", "ümlaut", "x" * 40, "a\x1bb"])
    return [number(dose), number(responses), number(tested), comment]

def spoil(rows):
    r = rng.randrange(len(rows))
    c = rng.randrange(3)
    rows[r][c] = rng.choice(["", "x", "0", "-1", "2.5", "1e400", "0.0", "00", "nan", "1,5", "9" * 20, "1e-320"])
    if rng.random() < 0.2: rows[r][1] = str(int(float(rows[r][2] or 1)) + 1) if rows[r][2].isdigit() else "5"

def slow():
    # maxima above the bound, cycling passes and saturated doses
    return rng.choice([
        [["1", "23", "24"], ["1", "22", "24"]],
        [["1", "20", "24"], ["2", "23", "24"]],
        [["0.00484619", "0", "40"], ["13091.6", "40", "48"]],
        [["172", "34", "96"], ["73518", "8", "8"]],
        [[str(rng.choice([1, 2, 3])), str(rng.randint(20, 23)), "24"] for _ in range(rng.randint(2, 6))],
    ])

names = ["Spleen day 7", "", "Thymus, pilot", "Name with \"quotes\"", "Knochenmark ü", "tab\there",
         "a" * 300, "\x1b[31mred", "Bone marrow / CFU"]

for i in range(count):
    kind = rng.random()
    if kind < 0.12: rows = slow()
    else:
        rows = [row() for _ in range(rng.choice([1, 1, 2, 3, 4, 5, 8, 12, 25, 60]))]
        if kind < 0.45: spoil(rows)
        elif kind < 0.5:
            for r in rows: r[1] = "0" if rng.random() < 0.5 else r[2]
            if rng.random() < 0.5:
                for r in rows: r[1] = "0"
    sep = "\t" if rng.random() < 0.7 else ","
    end = rng.choice(["\r\n", "\r\n", "\n", "\r"])
    lines = []
    if rng.random() < 0.3: lines += ["Analysis Name: " + rng.choice(names), ""]
    labels = rng.random() < 0.3
    if rng.random() < 0.4:
        lines.append(sep.join((["Row"] if labels else []) + ["Dose", "Responses", "Tested", "Comments"]))
    if rng.random() < 0.05: lines += ["1\t2\t3", ""]  # a paragraph before the last
    for k, r in enumerate(rows):
        cells = ([str(k + 1)] if labels else []) + r
        if sep == "," and "," in cells[-1]: cells[-1] = cells[-1].replace(",", ";")
        if rng.random() < 0.3: cells = cells[:-1]
        lines.append(sep.join(cells))
    if rng.random() < 0.03: lines.append("")
    data = end.join(lines) + (end if rng.random() < 0.8 else "")
    if rng.random() < 0.02: data = data.replace("ü", "\xfc")
    ext = rng.choice([".txt", ".txt", ".csv", ".txa", ".dat.txt"])
    with open("%s/g%04d%s" % (folder, i, ext), "w", encoding="latin-1" if "\xfc" in data else "utf-8",
              newline="") as f:
        f.write(data)

# A saved report whose data table gives no analysis, for the comparison's
# test of one proportion.
report = open(folder + "/spleen-day7.txa", newline="").read()
with open(folder + "/badtable.txa", "w", newline="") as f:
    f.write(report[:report.rstrip().rfind("24")] + "x\t\t\r\n")
EOF

# One run a line: an id, then the arguments (files relative to the inputs).
runs=$work/runs
: >"$runs"
n=0
add() { printf '%05d' "$n" >>"$runs"; printf ' %q' "$@" >>"$runs"; echo >>"$runs"; n=$((n + 1)); }

mapfile -t inputs < <(cd "$work/in" && ls)
saves=()
for f in "${inputs[@]}"; do add analyze "$f"; done
for i in $(seq 0 50 $((${#inputs[@]} - 1))); do
  group=("${inputs[@]:i:50}")
  add analyze --json "${group[@]}"
  saves+=("$(printf '%05d' "$n")")
  add analyze --save SAVE "${group[@]}"
  add analyze --name "Batch $i" --more-iterations 5 "${group[@]}"
done
for f in "${inputs[@]}"; do
  case $f in slow.csv | g0[0-9]*) ;; *) continue ;; esac
  if grep -q -e '^1[,	]2[0-3][,	]24' -e '0.00484619' -e '^172' -e '^[123][,	]2[0-3][,	]24' "$work/in/$f" 2>/dev/null; then
    for more in 0 1 5 200 -1 -2147483648 2147483647; do add analyze --more-iterations "$more" "$f"; done
    add analyze --json --more-iterations 3 "$f"
  fi
done
add analyze --name "" examples-missing-file.txt
add analyze --json --name "Ünïcode" spleen-tab.txt thymus.csv
add analyze --save SAVE spleen-tab.txt spleen-tab.txt
add analyze --save SAVE --json bone-marrow.txa bone-marrow-rows.txt thymus.txa
add analyze --help
add analyze
add analyze --more-iterations x spleen-tab.txt
add analyze --name $'a\nb' spleen-tab.txt
add analyze - STDIN:spleen-tab.txt
add analyze --json - STDIN:slow.csv
add analyze --more-iterations -1 - STDIN:slow.csv
add compare spleen-day7.txa thymus.txa bone-marrow.txa
add compare --table spleen-day7.txa thymus.txa bone-marrow.txa
add compare --json spleen-day7.txa thymus.txa bone-marrow.txa
add compare --against 2 --save SAVE/out.txc spleen-day7.txa thymus.txa bone-marrow.txa
add compare --against 9 spleen-day7.txa thymus.txa
add compare --json spleen-day7.txa badtable.txa thymus.txa
add compare spleen-tab.txt
add compare - STDIN:thymus.txa
# Comparisons of what the batch saves wrote.
for id in "${saves[@]}"; do add compare --json SAVED:$id; add compare SAVED:$id; done

run_one() {
  local id=$1
  shift
  local args=() stdin=/dev/null save=$work/save/$id
  mkdir -p "$save"
  for a in "$@"; do
    case $a in
    SAVE) args+=("$save") ;;
    SAVE/*) args+=("$save/${a#SAVE/}") ;;
    STDIN:*) stdin=$work/in/${a#STDIN:} ;;
    SAVED:*) args+=("$work/save/${a#SAVED:}") ;;
    *) args+=("$a") ;;
    esac
  done
  (cd "$work/in" && "$titrex" "${args[@]}" <"$stdin" >"$result/$id.out" 2>"$result/$id.err"; echo $? >"$result/$id.rc") || true
  printf '%q ' "${args[@]}" >"$result/$id.args"
  if [ -n "$(ls -A "$save")" ]; then cp -r "$save" "$result/$id.saved"; fi
}
export -f run_one
export titrex work result

# The analyses first (their saves feed the comparisons of saved files).
grep -v ' compare ' "$runs" | xargs -P "$jobs" -d '\n' -n 1 bash -c 'eval "run_one $1"' _
grep ' compare ' "$runs" | xargs -P "$jobs" -d '\n' -n 1 bash -c 'eval "run_one $1"' _
echo "$(wc -l <"$runs") runs over ${#inputs[@]} inputs recorded in $result"
