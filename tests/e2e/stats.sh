#!/usr/bin/env bash
# --stats: a line a second on standard error about the frames drawn, from the
# headless runner's timed frames and from the desktop window's own loop. SDL's
# offscreen driver grants vsync but its swap never waits: the loop must notice
# and keep to the display's pace by sleeping, not draw as fast as it can.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# stats_lines ERR: the stats lines of ERR (what else the run says is not
# theirs to judge), each as a JSON object; fails on a malformed one.
stats_lines() {
  python3 - "$1" <<'PY'
import json, re, sys
pattern = re.compile(r"pomvale: stats frames=(\d+) work_p50=([\d.]+)ms work_p99=([\d.]+)ms "
                     r"interval_p50=([\d.]+)ms interval_p99=([\d.]+)ms overdraw=([\d.]+) "
                     r"draw_calls=(\d+)$")
for line in open(sys.argv[1]):
    if not line.startswith("pomvale: stats"): continue
    m = pattern.match(line.rstrip("\n"))
    if not m: sys.exit("not a stats line: " + line)
    keys = ["frames", "work_p50", "work_p99", "interval_p50", "interval_p99", "overdraw", "draw_calls"]
    print(json.dumps(dict(zip(keys, map(float, m.groups())))))
PY
}

# Headless: the timed frames of a step, a line a second of them and one for the rest.
echo '{"steps": [{"wait": 3000}, {"frames": 90}]}' >"$work/frames.json"
"$pomvale" --headless --stats --data-dir "$work/data" --script "$work/frames.json" >"$work/out" 2>"$work/err" ||
  fail "the headless run failed: $(cat "$work/err")"
stats_lines "$work/err" >"$work/lines" || fail "headless: $(cat "$work/err")"
python3 - "$work/lines" <<'PY' || fail "headless stats: $(cat "$work/err")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert lines, "no stats line"
assert sum(l["frames"] for l in lines) == 90, "the lines do not count the step's 90 frames"
for l in lines:
    assert 0 < l["work_p50"] <= l["work_p99"], l
    assert l["interval_p50"] <= l["interval_p99"], l
    assert l["draw_calls"] > 0 and l["overdraw"] > 0, l  # the title screen is drawn
PY
"$pomvale" --headless --data-dir "$work/data" --script "$work/frames.json" >/dev/null 2>"$work/err" ||
  fail "the run without --stats failed: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "without --stats nothing is said: $(cat "$work/err")"

# The window, closed after a few seconds as by its close button (SDL takes
# SIGINT as a request to quit).
set +e
SDL_VIDEODRIVER=offscreen timeout -s INT -k 20 6 "$pomvale" --stats --window 800x451 \
  --data-dir "$work/data" >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -eq 124 ] || fail "the window did not run until closed (exit $status): $(cat "$work/err")"
stats_lines "$work/err" >"$work/lines" || fail "window: $(cat "$work/err")"
python3 - "$work/lines" <<'PY' || fail "window stats: $(cat "$work/err")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
# The first second starts the game up; the last line is the part of a second before the close.
full = lines[1:-1]
assert len(full) >= 2, "fewer than four lines in six seconds: %d" % len(lines)
for l in full:
    assert l["frames"] <= 64, "more frames than the display shows: %s" % l
    if l["work_p99"] < 8:  # light frames: the pace is the display's
        assert 15 <= l["interval_p50"] <= 19, "not at the display's pace: %s" % l
PY
