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
# A dump every so many steps says where the monkey has wandered.
export MONKEY_CHUNK=${MONKEY_CHUNK:-5000}
export LSAN_OPTIONS="suppressions=$here/tests/e2e/lsan.supp:print_suppressions=0"

read -r -a screens <<<"$MONKEY_SCREENS"
each=$(((total + ${#screens[@]} - 1) / ${#screens[@]}))
echo "monkey: $total steps ($each on each of ${#screens[@]} screens), seed $seed, $jobs at once"
start=$(date +%s.%N)
status=0
monkey_all "$pomvale" "$work" "$seed" "$each" "$jobs" "${screens[@]}" || status=1
wall=$(echo "$(date +%s.%N) - $start" | bc)

faults=0
checks=()
for screen in "${screens[@]}"; do
  checks+=("$work/$screen.out" "$(monkey_reached "$screen")")
  [ -s "$work/$screen.fault" ] && faults=$((faults + 1))
done
taken=$(cat "$work"/*.log 2>/dev/null | wc -l)
# The screens each route reached, and every layer and panel the monkey's
# dumps between bursts caught on the canvas.
python3 - "$taken" "$wall" "$faults" "${checks[@]}" <<'PY'
import json, sys
taken, wall, faults, checks = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4:]
panels = ("shop", "notice", "greeting", "quiz", "matchThree", "cards", "knockDown", "play", "shower",
          "healing", "sleep")
reached, seen = 0, set()
for out, check in zip(checks[::2], checks[1::2]):
    try:
        dumps = [json.loads(line) for line in open(out)]
    except OSError:
        continue
    for d in dumps:
        if d.get("dump") == "reached" and eval(check): reached += 1
        if d.get("dump") == "seen":
            seen.update(d["model"].get("screens", []))
            seen.update(k for k in panels if d["model"].get(k))
print(f"monkey: {taken} steps in {wall:.1f} s wall time, {reached} of {len(checks) // 2} screens "
      f"reached, {faults} fault(s)")
print("monkey: seen between bursts:", " ".join(sorted(seen)))
PY
if [ "$status" -ne 0 ]; then
  KEEP=1
  echo "monkey: files kept in $work"
  exit 1
fi
