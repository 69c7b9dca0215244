#!/usr/bin/env bash
# The music switch of the first screen and the map: off on a first start, a
# tap turns the welcome music on, and the next start remembers it, in a store
# of its own (the game's save keeps exactly its keys).
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
shots=${POMVALE_SHOTS:-$work}

cat >"$work/first.json" <<JSON
{"seed": 3, "steps": [
  {"wait": 3000}, {"dump": "first"},
  {"click": "pomvale.mainCont.screenBase.firstScreen.musicSwitch.musicSwitchMc"},
  {"dump": "on"}, {"wait": 1000}, {"screenshot": "$shots/music-on.png"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/first.json" >"$work/out" 2>"$work/err" ||
  fail "the first run failed: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
line first | grep -q '"music":{"on":false,"volume":0}' || fail "the music is not off on a first start: $(line first | cut -c1-300)"
line on | grep -q '"music":{"on":true,"volume":70}' || fail "the tap did not turn the music on"
line on | grep -q '"PomvaleMusic":{"musicOn":true}' || fail "the choice is not in its own store"
line on | grep -q '"PomvaleNew11":{[^}]*musicOn' && fail "the game's save took the music's key"

# The next start plays the music; the switch turns it off again.
cat >"$work/again.json" <<JSON
{"seed": 3, "steps": [
  {"wait": 500}, {"dump": "again"},
  {"click": "pomvale.mainCont.screenBase.firstScreen.musicSwitch.musicSwitchMc"},
  {"dump": "off"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/again.json" >"$work/out" 2>"$work/err" ||
  fail "the second run failed: $(cat "$work/err")"
line again | grep -q '"music":{"on":true,"volume":70}' || fail "the next start forgot the music"
line off | grep -q '"PomvaleMusic":{"musicOn":false}' || fail "the tap did not turn the music off"
echo "music switch: all checks passed"
