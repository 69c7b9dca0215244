#!/usr/bin/env bash
# An hour of play keeps the save's journal short: past the map, the care scene's
# clock saves every game minute (every second of play), and the journal is started
# over as it goes instead of growing by a page each time. The game is then killed,
# as a crash would, so the journal is measured as play leaves it, and the next start
# still finds the last flush.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hour as a child plays it: the morning greeting and the two hunger notices
# of each day hold the clock until they are closed, so the child closes each
# one when it comes (and gives the meal it asks for).
hourSteps=$(python3 - <<'PY'
HUNGER = ('{"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 2300}, '
          '{"click": [593, 128]}, {"wait": 2000}')
GREETING = '{"click": "pomvale.mainCont.infoPan.mc.bott"}, {"wait": 500}'
events = []  # game minutes after the first 06:00, what closes it, its length in game minutes
for day in range(3):
    base = day * 1440
    if day:
        events.append((base, GREETING, 0.5))
    events += [(base + 300, HUNGER, 4.3), (base + 660, HUNGER, 4.3)]
played_ms, minute, steps = 0, 0.0, []
for at, close, length in events:
    wait = (at - minute) * 1000 + 2000  # a game minute a second, and 2 s with the panel up
    if played_ms + wait > 3600000:
        break
    steps.append('{"wait": %d}, %s' % (wait, close))
    played_ms += wait + length * 1000
    minute = at + length
steps.append('{"wait": %d}' % (3600000 - played_ms))
print(", ".join(steps))
PY
)
. "$(dirname "$0")/lib/common.sh"
cat >"$work/hour.json" <<JSON
{"seed": 11, "steps": [$OPENING_TO_CARE, {"dump": "care"}, $hourSteps, {"dump": "hour"}, {"kill": true}]}
JSON
status=0
"$pomvale" --headless --data-dir "$work/data" --script "$work/hour.json" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 137 ] || fail "the scenario did not end at its kill (status $status): $(cat "$work/err")"
grep -q '"dump":"care".*"screens":\[[^]]*"gameTimer"' "$work/out" || fail "the care scene with the clock did not open"
seconds() { grep "\"dump\":\"$1\"" "$work/out" | grep -o '"gameTimeInSeconds":[0-9]*' | head -1 | cut -d: -f2; }
care=$(seconds care)
hour=$(seconds hour)
# One game minute a second of play, but for the moments a panel held the clock.
[ "$((hour - care))" -ge $((3560 * 60)) ] || fail "the clock moved from $care to $hour in an hour"

journal="$work/data/PomvaleNew11.sqlite-wal"
[ -f "$journal" ] || fail "no journal beside the save"
size=$(stat -c %s "$journal")
# Without starting over it would be some 15 MB.
[ "$size" -le $((8 * 1024 * 1024)) ] || fail "the journal grew to $size bytes in an hour"

echo '{"steps": [{"wait": 100}]}' >"$work/again.json"
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/again.json" --dump-at-exit >"$work/out2" 2>/dev/null
again=$(grep -o '"gameTimeInSeconds":[0-9]*' "$work/out2" | head -1 | cut -d: -f2)
[ "$again" -ge "$((hour - 60))" ] || fail "the next start found the clock at $again, play had reached $hour"
echo "journal: all checks passed ($size bytes after an hour)"
