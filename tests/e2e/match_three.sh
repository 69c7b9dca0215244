#!/usr/bin/env bash
# The match-three game opened alone, played as a child plays it (seed 1):
# a swap that makes nothing is undone, a swap makes a run of five (its fire
# clears the column), another a run of four (its chip), then the shake.
# Screenshots of each moment are kept in $POMVALE_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${POMVALE_SHOTS:-$work}
mkdir -p "$shots"
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/match_three.json" <<'JSON'
{"seed":1,"steps":[
  {"wait":9000},
  {"dump":"idle"},
  {"screenshot":"SHOTS/m3_idle.png"},
  {"click":[429.0,815.0]},
  {"wait":100},
  {"dump":"swap-selected"},
  {"click":[519.0,815.0]},
  {"wait":200},
  {"screenshot":"SHOTS/m3_swap.png"},
  {"dump":"swap"},
  {"wait":1200},
  {"dump":"undone"},
  {"click":[519.0,545.0]},
  {"wait":100},
  {"dump":"five-selected"},
  {"click":[609.0,545.0]},
  {"wait":900},
  {"screenshot":"SHOTS/m3_five.png"},
  {"dump":"five"},
  {"wait":1000},
  {"screenshot":"SHOTS/m3_five_coins.png"},
  {"dump":"five-coins"},
  {"wait":5000},
  {"dump":"five-after"},
  {"click":[609.0,455.0]},
  {"wait":100},
  {"dump":"four-selected"},
  {"click":[699.0,455.0]},
  {"wait":900},
  {"screenshot":"SHOTS/m3_four.png"},
  {"dump":"four"},
  {"wait":1000},
  {"screenshot":"SHOTS/m3_four_coins.png"},
  {"dump":"four-coins"},
  {"wait":5000},
  {"dump":"four-after"},
  {"screenshot":"SHOTS/m3_before_shake.png"},
  {"click":[1359,425]},
  {"wait":400},
  {"screenshot":"SHOTS/m3_shake.png"},
  {"dump":"shaking"},
  {"wait":8000},
  {"dump":"after-shake"},
  {"screenshot":"SHOTS/m3_after_shake.png"}]}
JSON
sed -i "s#SHOTS/#$shots/#g" "$work/match_three.json"
# The checks run on a play without screenshots, under every sanitizer check;
# the same play again takes the screenshots (the GL driver's read-back keeps
# memory the leak checker cannot name, so leaks are not checked on that run).
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d["steps"]=[s for s in d["steps"] if "screenshot" not in s]; json.dump(d, open(sys.argv[2], "w"))' \
  "$work/match_three.json" "$work/plain.json"
play() {
  "$pomvale" --headless --mini-game match-three --seed 1 --data-dir "$work/data-$1" \
    --script "$work/$1.json" >"$work/out-$1" 2>"$work/err" || fail "the scenario failed: $(cat "$work/err")"
}
play plain
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" play match_three
cp "$work/out-plain" "$work/out"
strip_times() { sed 's/"time_ms":[0-9.]*//' "$1"; }
[ "$(strip_times "$work/out-plain")" = "$(strip_times "$work/out-match_three")" ] ||
  fail "taking screenshots changed the play"

# One dump's match-three model as JSON.
m3() {
  grep "\"dump\":\"$1\"" "$work/out" | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["model"]["matchThree"]))' ||
    fail "no dump $1"
}
field() { m3 "$1" | python3 -c "import json,sys; v=json.load(sys.stdin)$2; print(json.dumps(v))"; }
expect() { [ "$(field "$1" "$2")" = "$3" ] || fail "$4: $1$2 is $(field "$1" "$2"), not $3"; }

expect idle '["state"]' '"idle"' "the board is not idle once the fill's own runs are gone"
[ "$(field idle '["board"].__len__()')" = 9 ] || fail "the board is not nine rows"
expect idle '["shakeEnabled"]' 'true' "the idle board's shake button is off"
expect idle '["hint"].__len__()' '3' "the idle board lights no hint"
expect swap-selected '["select1"] is not None' 'true' "a click selected nothing"
expect swap '["state"]' '"moving"' "the second click did not start the swap"
expect swap '["shakeEnabled"]' 'false' "the shake button stayed on during the swap"
expect undone '["state"]' '"idle"' "the swap that made nothing did not end idle"
[ "$(field undone '["board"]')" = "$(field idle '["board"]')" ] || fail "the swap that made nothing was not undone"
expect undone '["select1"]' 'null' "the undone swap left a selection"
expect five '["state"]' '"effects"' "the run of five did not clear at once"
expect five-after '["state"]' '"idle"' "the board did not settle after the run of five"
five_gain=$(( $(field five-after '["score"]') - $(field undone '["score"]') ))
[ "$five_gain" -ge 120 ] || fail "a run of five with its column earned only $five_gain"
expect four '["state"]' '"effects"' "the run of four did not clear at once"
four_gain=$(( $(field four-after '["score"]') - $(field five-after '["score"]') ))
[ "$four_gain" -ge 80 ] || fail "a run of four with its two lines earned only $four_gain"
expect shaking '["state"]' '"shaking"' "the shake button did not shake"
expect shaking '["shakeEnabled"]' 'false' "the shake button stayed on while shaking"
expect after-shake '["state"]' '"idle"' "the board did not settle after the shake"
[ "$(field after-shake '["board"]')" != "$(field four-after '["board"]')" ] ||
  fail "the shake changed nothing"
for shot in idle swap five five_coins four four_coins shake after_shake; do
  [ -s "$shots/m3_$shot.png" ] || fail "no screenshot $shot"
done
echo "match_three: all checks passed"
