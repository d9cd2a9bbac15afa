#!/usr/bin/env bash
# Kills `titrex analyze --save` with SIGKILL at random moments of its run,
# again and again, and checks after every kill that the saved file is whole:
# byte for byte its old content or its new one. A kill may leave the
# program's named temporary file (.titrex-save-PID-XXXXXX) for the short
# time it has a name; the next save into the folder must remove it, so after
# the last run the folder holds the saved file alone.
#
# With --linked the saved file has a second hard link, so every save writes
# it in place; a kill during that write leaves it part written, and then its
# new content must stand whole beside it as NAME.new-XXXXXX (which the script
# then removes, as the user would once the file is saved again).
#
#   tools/kill-during-save.sh [--linked] [--runs N] [--rows N] build/titrex
set -euo pipefail

linked=0
runs=2000
rows=100000
while [[ $# -gt 1 ]]; do
  case "$1" in
    --linked) linked=1; shift ;;
    --runs) runs=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    *) break ;;
  esac
done
titrex=$(realpath "${1:?usage: tools/kill-during-save.sh [--linked] [--runs N] [--rows N] build/titrex}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir out
awk -v rows="$rows" 'BEGIN { for (i = 0; i < rows; ++i) printf "%d\t%d\t24\trow %d\n", 1000 * (1 + i % 4), (3 + i) % 24, i }' > in.txt
target=out/in.txa

# The old and the new content, each as a whole save writes it.
"$titrex" analyze --name old --save out in.txt > /dev/null
cp "$target" old.bytes
"$titrex" analyze --name new --save out in.txt > /dev/null
cp "$target" new.bytes
if [[ $linked == 1 ]]; then ln "$target" out/link.txa; fi

restore_old() {
  if [[ $linked == 1 ]]; then cat old.bytes > "$target"; else cp old.bytes "$target"; fi
}

# A run's length without the save and with it: the save comes between the
# analysis and the printing, so most kills are aimed at the time it takes,
# and some before and after it.
mean_us() {
  local start
  start=$(date +%s%N)
  for _ in 1 2 3 4 5; do restore_old; "$@" > /dev/null; done
  echo $(( ($(date +%s%N) - start) / 5000 ))
}
bare_us=$(mean_us "$titrex" analyze --name new in.txt)
run_us=$(mean_us "$titrex" analyze --name new --save out in.txt)
save_us=$(( run_us > bare_us + 2000 ? run_us - bare_us : 2000 ))
first_us=$(( bare_us > 2 * save_us ? bare_us - 2 * save_us : 0 ))
window_us=$(( run_us + save_us - first_us ))

old=0 new=0 torn_kept=0 torn_lost=0 left_temporaries=0 left_most=0 other=0
for ((run = 1; run <= runs; ++run)); do
  restore_old
  "$titrex" analyze --name new --save out in.txt > /dev/null 2>&1 &
  pid=$!
  delay_us=$(( first_us + (RANDOM * 32768 + RANDOM) % window_us ))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true

  if cmp -s "$target" old.bytes; then
    old=$((old + 1))
  elif cmp -s "$target" new.bytes; then
    new=$((new + 1))
  else
    kept=$(find out -maxdepth 1 -name 'in.txa.new-*' | head -n 1)
    if [[ $linked == 1 && -n $kept ]] && cmp -s "$kept" new.bytes; then
      torn_kept=$((torn_kept + 1))
    else
      torn_lost=$((torn_lost + 1))
      echo "run $run: the saved file is torn and its new content is nowhere whole" >&2
    fi
  fi
  if [[ $linked == 1 ]] && ! cmp -s "$target" out/link.txa; then
    echo "run $run: the two links no longer share the file" >&2
    other=$((other + 1))
  fi
  find out -maxdepth 1 -name 'in.txa.new-*' -delete
  temporaries=$(find out -maxdepth 1 -name '.titrex-save-*' | wc -l)
  left_temporaries=$((left_temporaries + (temporaries > 0 ? 1 : 0)))
  left_most=$((temporaries > left_most ? temporaries : left_most))
  strays=$(find out -mindepth 1 -maxdepth 1 ! -name in.txa ! -name link.txa ! -name '.titrex-save-*' | wc -l)
  if [[ $strays -gt 0 ]]; then
    echo "run $run: files other than the program's temporaries in the folder:" $(ls -A out) >&2
    other=$((other + 1))
  fi
done

# One more save, left to finish: it removes whatever the kills left.
restore_old
"$titrex" analyze --name new --save out in.txt > /dev/null
remaining=$(find out -mindepth 1 -maxdepth 1 ! -name in.txa ! -name link.txa | wc -l)

mode=$([[ $linked == 1 ]] && echo "a file with two hard links, written in place" || echo "a file with one name, replaced")
echo "kills during saves of $mode: $runs (${rows} rows; a run takes ${run_us} us, ${bare_us} us without the save;"
echo "  the kills fall at random from ${first_us} us to $((first_us + window_us)) us after the start)"
echo "  the old content whole:                 $old"
echo "  the new content whole:                 $new"
[[ $linked == 1 ]] && echo "  part written, the new content kept whole beside it: $torn_kept"
echo "  torn with the new content lost:        $torn_lost"
echo "  runs after which a temporary file stood until the next save: $left_temporaries (at most $left_most at once)"
echo "  other faults:                          $other"
echo "  files left after the final save:       $remaining"
[[ $torn_lost == 0 && $other == 0 && $remaining == 0 ]]
