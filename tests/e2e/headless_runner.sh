#!/usr/bin/env bash
# The headless runner plays scenarios against the real binary: dumps, flushed
# state surviving a crash, and clear refusals of bad scenarios.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/press.json" <<'JSON'
{"seed": 7, "steps": [
  {"wait": 500}, {"click": "demo.button"}, {"click": [1180, 620]},
  {"dump": "pressed"}, {"kill": true}, {"dump": "never"}]}
JSON
set +e
"$pomvale" --demo --headless --data-dir "$work/data" --script "$work/press.json" >"$work/out1" 2>"$work/err1"
status=$?
set -e
[ "$status" -eq 137 ] || fail "a killed run should die by SIGKILL, got $status"
[ "$(wc -l <"$work/out1")" -eq 1 ] || fail "expected exactly one dump line before the kill: $(cat "$work/out1")"
grep -q '"dump":"pressed"' "$work/out1" || fail "no pressed dump"
grep -q '"time_ms":500.0' "$work/out1" || fail "time_ms should be exactly 500: $(cat "$work/out1")"
grep -q '"PomvaleDemo":{"clicks":2}' "$work/out1" || fail "two presses should be stored: $(cat "$work/out1")"

# What was flushed before the crash is there on the next start.
echo '{"steps": []}' >"$work/empty.json"
"$pomvale" --demo --headless --data-dir "$work/data" --script "$work/empty.json" --dump-at-exit >"$work/out2"
grep -q '"dump":"exit"' "$work/out2" || fail "no exit dump"
grep -q '"clicks":2' "$work/out2" || fail "flushed presses lost after the crash: $(cat "$work/out2")"

# Mistakes stop with exit code 2 and a message naming the step.
check_refused() {
  local scenario=$1 expect=$2
  printf '%s' "$scenario" >"$work/bad.json"
  set +e
  "$pomvale" --demo --headless --data-dir "$work/data" --script "$work/bad.json" >"$work/out3" 2>"$work/err3"
  local status=$?
  set -e
  [ "$status" -eq 2 ] || fail "scenario $scenario: exit $status, wanted 2"
  grep -q -- "$expect" "$work/err3" || fail "scenario $scenario: message lacks '$expect': $(cat "$work/err3")"
  [ ! -s "$work/out3" ] || fail "scenario $scenario printed on stdout: $(cat "$work/out3")"
}
check_refused '{"steps": [{"wait": 10}, {"click": "demo.nothing"}]}' 'step 2 .*no node at "demo.nothing"'
check_refused '{"steps": [{"jump": 3}]}' 'step 1 .*unknown step "jump"'
check_refused '{"steps": [{"wait": -5}]}' 'step 1 '
check_refused '{"steps": [{"click": [1]}]}' 'step 1 '
check_refused '{"steps": [{"wait": 1, "dump": "x"}]}' 'exactly one key'
check_refused '{"steps": [{"frames": 0}]}' 'step 1 .*frames'
check_refused '{"steps": [' 'not valid JSON'
check_refused '[]' '"steps" list'
# Hostile command lines stop with a clear message, never a crash or a hang.
refused_run() {
  local expect=$1
  shift
  set +e
  timeout 20 "$pomvale" --demo --headless --data-dir "$work/data" "$@" >"$work/out5" 2>"$work/err5"
  local status=$?
  set -e
  [ "$status" -eq 2 ] || fail "$*: exit $status, wanted 2"
  grep -q -- "$expect" "$work/err5" || fail "$*: message lacks '$expect': $(cat "$work/err5")"
}
refused_run 'at most 16 MB' --script /dev/zero
python3 -c 'print("{\"steps\": " + "[" * 100000 + "]" * 100000 + "}")' >"$work/deep.json"
refused_run 'nests deeper' --script "$work/deep.json"
refused_run 'seed wants' --seed -1
refused_run 'seed wants' --seed 18446744073709551616

# Timed frames advance the clock by display frames and say how long they took
# and what they cost; the yardstick's one quad leaves the clock where it is.
echo '{"steps": [{"wait": 100}, {"yardstick": 20}, {"frames": 30}]}' >"$work/frames.json"
"$pomvale" --demo --headless --data-dir "$work/data" --script "$work/frames.json" >"$work/out4"
python3 - "$work/out4" <<'PY' || fail "frames lines: $(cat "$work/out4")"
import json, sys
quad, line = [json.loads(l) for l in open(sys.argv[1])]
assert quad["yardstick"] == 20 and abs(quad["time_ms"] - 100) < 1, quad
assert quad["draw_calls"] == 1 and quad["overdraw"] == 1, quad
assert line["frames"] == 30 and abs(line["time_ms"] - 600) < 1, line
for l in (quad, line):
    assert 0 < l["p50_ms"] <= l["p99_ms"] <= l["max_ms"], l
assert line["draw_calls"] > 1 and line["overdraw"] >= 1, line
PY
echo "headless runner: all checks passed"
