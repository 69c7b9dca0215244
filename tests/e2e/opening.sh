#!/usr/bin/env bash
# The opening as a child plays it on a first start, through the real binary:
# the title builds itself, the start button leads to the intro video's screen,
# whose closing area leads to the animal choice; the child types a nickname,
# picks the hippo, and on the map its habitat opens the care scene with the
# game clock and the first morning's greeting. The first start's save is
# written before any screen shows.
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
  {"wait": 500}, {"click": [200, 200]},
  {"wait": 2500}, {"dump": "choice"},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 300}, {"dump": "no-name-yet"},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
  {"type": "L\u00e9a"}, {"key": "Enter"},
  {"wait": 1500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 3000}, {"dump": "map"},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"},
  {"wait": 1000}, {"dump": "care"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/opening.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "the opening wrote on standard error: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
expect() { line "$1" | grep -q -- "$2" || fail "$3: $(line "$1" | cut -c1-400)"; }
expect start '"gameTimeInSeconds":108000' "the first start's clock is not saved at once"
expect start '"arAnimalsWhichChoosen":\[\]' "the first start's chosen list is missing"
expect title '"screens":\["firstScreen"\]' "the title screen is not up"
expect button-shown '"screens":\["firstScreen"\]' "a click before the button showed left the title"
expect video-screen '"screens":\["videoScreen"\]' "the start button did not lead to the video"
expect choice '"screens":\["chooseAnimalScreen"\]' "the closing area did not lead to the animal choice"
expect no-name-yet '"arAnimalsWhichChoosen":\[\]' "an animal was taken before a nickname was given"
expect map '"screens":\["map"\]' "choosing the hippo did not lead to the map"
expect map '"nickName":"Léa"' "the nickname was not kept"
expect map '"arAnimalsWhichChoosen":\[{"num":0,"typeAnimal":"type_animal_is_hippo"}\]' "the hippo was not chosen"
expect care '"screens":\["gameBody","gameTimer","infoPan"\]' "the hippo's habitat did not open the care scene with the clock and the first greeting"

# A restart finds the save as it was flushed: the hippo chosen, the name kept.
echo '{"steps": [{"wait": 100}]}' >"$work/again.json"
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/again.json" --dump-at-exit >"$work/out2" 2>/dev/null
grep -q '"typeAnimal":"type_animal_is_hippo"' "$work/out2" || fail "the chosen hippo was lost on restart"
grep -q '"nickName":"Léa"' "$work/out2" || fail "the nickname was lost on restart"
echo "opening: all checks passed"
