#!/usr/bin/env bash
# The monkey of tests/e2e/monkey.sh on a long leash: STEPS random steps in all
# (a million by default), shared out over every screen, each screen's run on
# its own save. Prints the steps taken, the wall time, the screens reached
# and the faults found (each with what to replay); exits 1 on a fault.
#   bench/monkey.sh [build/release/src/app/pomvale] [steps=1000000] [seed=1]
#   BENCH_JOBS=N screens shaken at once (default 3); KEEP=1 keeps the files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
pomvale=$(realpath "${1:-$here/build/release/src/app/pomvale}")
total=${2:-1000000}
seed=${3:-1}
jobs=${BENCH_JOBS:-3}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$here/tests/e2e/lib/monkey.sh"
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export LSAN_OPTIONS="suppressions=$here/tests/e2e/lsan.supp:print_suppressions=0"

read -r -a screens <<<"$MONKEY_SCREENS"
each=$(((total + ${#screens[@]} - 1) / ${#screens[@]}))
echo "monkey: $total steps ($each on each of ${#screens[@]} screens), seed $seed, $jobs at once"
start=$(date +%s.%N)
index=0
for screen in "${screens[@]}"; do
  index=$((index + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  (
    begun=$(date +%s.%N)
    if monkey_screen "$pomvale" "$work" "$screen" "$((seed * 100 + index))" "$each" 2>"$work/$screen.fault"; then
      verdict=ok
    else
      verdict=FAULT
    fi
    printf '  %-12s %s  %6.1f s\n' "$screen" "$verdict" "$(echo "$(date +%s.%N) - $begun" | bc)"
  ) &
done
wait
wall=$(echo "$(date +%s.%N) - $start" | bc)

reached=0
for screen in "${screens[@]}"; do
  [ "$(common_field "$work/$screen.out" reached "$(monkey_reached "$screen")" 2>/dev/null)" = True ] &&
    reached=$((reached + 1))
done
faults=0
for screen in "${screens[@]}"; do
  if [ -s "$work/$screen.fault" ]; then
    faults=$((faults + 1))
    cat "$work/$screen.fault"
  fi
done
taken=$((each * ${#screens[@]}))
printf 'monkey: %d steps in %.1f s wall time, %d of %d screens reached, %d fault(s)\n' \
  "$taken" "$wall" "$reached" "${#screens[@]}" "$faults"
if [ "$faults" -ne 0 ]; then
  KEEP=1
  echo "monkey: files kept in $work"
  exit 1
fi
