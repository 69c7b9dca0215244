#!/usr/bin/env bash
# The opening as a child plays it, through the real binary: the title builds
# itself, the start button leads to the intro video's screen, whose closing
# area leads on; the first start's save is written before any screen.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/opening.json" <<'JSON'
{"seed": 11, "steps": [
  {"dump": "start"},
  {"wait": 3000}, {"dump": "title"},
  {"click": "pomvale.mainCont.screenBase.firstScreen"},
  {"wait": 12000}, {"dump": "button-shown"},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"},
  {"wait": 600}, {"dump": "video-screen"},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"},
  {"wait": 500}, {"click": [200, 200]}, {"dump": "after-video"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/opening.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
line start | grep -q '"gameTimeInSeconds":108000' || fail "the first start's clock is not saved at once"
line start | grep -q '"arAnimalsWhichChoosen":\[\]' || fail "the first start's chosen list is missing"
line title | grep -q '"screens":\["firstScreen"\]' || fail "the title screen is not up: $(line title)"
line button-shown | grep -q '"screens":\["firstScreen"\]' || fail "a click before the button showed left the title"
line video-screen | grep -q '"screens":\["videoScreen"\]' || fail "the start button did not lead to the video: $(line video-screen)"
line after-video | grep -q '"screens":\[\]' || fail "the closing area did not end the video: $(line after-video)"
echo "opening: all checks passed"
