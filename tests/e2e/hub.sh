#!/usr/bin/env bash
# The mini-game hub as a child reaches it: from the care scene, the corner fan's
# games icon dims the scene and offers the three games; each is played a moment
# and the close button brings the care scene back, with the clock running
# again. Screenshots land in $HUB_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${HUB_SHOTS:-$work}
mkdir -p "$shots"
fail() { echo "FAIL: $*" >&2; exit 1; }

opening='{"wait": 3000}, {"click": "pomvale.mainCont.screenBase.firstScreen"}, {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"}, {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"}, {"wait": 500},
  {"click": [200, 200]}, {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"}, {"wait": 300},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
  {"type": "Léa"}, {"key": "Enter"}, {"wait": 1500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"}, {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"}, {"wait": 5000}'
# The fan opens from the top right corner; the games icon lies on its diagonal.
toHub='{"move": [1560, 40]}, {"down": [1560, 40]}, {"wait": 300}, {"move": [1470, 130]},
  {"wait": 600}, {"up": [1470, 130]}, {"wait": 1200}'
plays=""
for num in 1 2 3; do
  plays+="$toHub, {\"dump\": \"hub$num\"}, {\"screenshot\": \"$shots/hub$num.png\"},
  {\"click\": \"pomvale.mainCont.games.gameChoicer.game$num\"}, {\"wait\": 3500},
  {\"dump\": \"playing$num\"}, {\"screenshot\": \"$shots/playing$num.png\"},
  {\"click\": \"pomvale.mainCont.games.closeBott\"}, {\"wait\": 2000}, {\"dump\": \"closed$num\"},"
done
cat >"$work/hub.json" <<JSON
{"seed": 9, "steps": [$opening, {"dump": "care"}, {"screenshot": "$shots/care.png"}, ${plays%,}]}
JSON
"$pomvale" --headless --data-dir "$work/data" --script "$work/hub.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"

field() {  # the value of a dump's field, by a Python expression on the dump `d`
  python3 -c 'import json,sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    if d.get("dump") == sys.argv[2]: print(eval(sys.argv[3])); break' "$work/out" "$1" "$2"
}
seconds() { field "$1" 'd["stores"]["PomvaleNew11"]["gameTimeInSeconds"]'; }
for num in 1 2 3; do
  [ "$(field hub$num '"games" in d["model"]["screens"]')" = True ] || fail "the fan did not open the hub ($num)"
  [ "$(field hub$num 'd["model"]["games"]["state"]')" = chooser ] || fail "the hub does not offer the games ($num)"
  [ "$(field playing$num 'd["model"]["games"]["game"]')" = "$num" ] || fail "game $num is not hosted"
  [ "$(field closed$num '"games" in d["model"]["screens"]')" = False ] || fail "the close button left the hub open ($num)"
  [ "$(field closed$num '"gameBody" in d["model"]["screens"]')" = True ] || fail "the care scene is gone ($num)"
done
# The clock waits while the hub is open (the hour the hub adds is stored at the next tick).
[ "$(seconds playing1)" = "$(seconds hub1)" ] || fail "the clock ran under the hub: $(seconds hub1) then $(seconds playing1)"
[ "$(field playing2 '"matchThree" in d["model"]')" = True ] || fail "the match-three board shows nothing of itself"
[ "$(field playing3 '"knockDown" in d["model"]')" = True ] || fail "the knock-down game shows nothing of itself"
echo "hub: all checks passed"
