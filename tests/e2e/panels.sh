#!/usr/bin/env bash
# The panels through the real binary: the shop from the map (its products pop
# up, a product shows its animals, a press anywhere closes them, the close
# button leaves), then the first morning's greeting over the clock, the
# hunger notice at 11:00 that holds the clock until it is closed, the second
# one at 17:00, and the next morning's greeting for day 2. The clock's
# +20 minutes button moves the day on. Screenshots go to $PANELS_SHOTS if set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${PANELS_SHOTS:-}
. "$(dirname "$0")/lib/common.sh"

python3 - "$work/panels.json" "$shots" "$OPENING_TO_MAP" <<'PY'
import json, sys
out, shots = sys.argv[1], sys.argv[2]
steps = json.loads("[" + sys.argv[3] + "]") + [
  {"dump": "map"},
  {"click": "pomvale.mainCont.screenBase.map.iconShop.bott"},
  {"wait": 800}, {"dump": "shop"}, {"shot": "shop"},
  {"click": "pomvale.mainCont.shop.ico5.bott"}, {"wait": 50}, {"dump": "pop5"}, {"shot": "shop-product5"},
  {"click": [1500, 850]}, {"wait": 50}, {"dump": "pop-closed"},
  {"click": "pomvale.mainCont.shop.ico9.bott"}, {"wait": 50}, {"dump": "pop9"}, {"shot": "shop-product9"},
  {"click": [800, 450]}, {"wait": 50},
  {"click": "pomvale.mainCont.shop.bott"}, {"wait": 100}, {"dump": "shop-closed"},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"},
  {"wait": 50}, {"dump": "greeting-waits"},
  {"wait": 1000}, {"dump": "greeting"}, {"shot": "greeting-day1"},
  {"click": "pomvale.mainCont.infoPan.mc.bott"}, {"wait": 200}, {"dump": "greeting-closed"},
]
def later(clicks):  # the clock's +20 minutes button
    for _ in range(clicks):
        steps.extend([{"click": [1022, 48]}, {"wait": 30}])
later(15)  # 06:00 to 11:00
steps += [{"wait": 700}, {"dump": "hungry"}, {"shot": "notice-hungry"}, {"wait": 3000}, {"dump": "hungry-held"},
          {"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 1500}, {"dump": "hungry-closed"}]
later(18)  # to 17:00
steps += [{"wait": 700}, {"dump": "hungry-again"}, {"click": "pomvale.mainCont.infoPanHungry.mc.bott"},
          {"wait": 200}]
later(39)  # to 06:00 of day 2
steps += [{"wait": 1000}, {"dump": "greeting-day2"}, {"shot": "greeting-day2"}, {"wait": 3000},
          {"dump": "greeting-day2-held"}]
for step in steps:
    if "shot" in step:
        name = step.pop("shot")
        if shots:
            step["screenshot"] = f"{shots}/{name}.png"
        else:
            step["wait"] = 0
json.dump({"seed": 11, "steps": steps}, open(out, "w"))
PY
[ -n "$shots" ] && mkdir -p "$shots"
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/panels.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
expect() { line "$1" | grep -q -- "$2" || fail "$3: $(line "$1" | grep -o "\"$4\":[^]}]*[]}]" | head -3)"; }
clock() { line "$1" | grep -o '"gameTimeInSeconds":[0-9]*' | head -1; }

expect shop '"screens":\["map","shop"\]' "the map's shop icon did not open the shop" screens
expect shop '"iconsShown":18' "the products did not all pop up" shop
expect pop5 '"popUp":5,"popUpAnimals":\["type_animal_is_hippo"\]' "product 5 is not the hippo's alone" shop
expect pop-closed '"popUp":null' "a press did not close the pop-up" shop
expect pop9 '"popUpAnimals":\["type_animal_is_afrika","type_animal_is_atlas","type_animal_is_dama","type_animal_is_hippo","type_animal_is_madma","type_animal_is_nary"\]' \
  "product 9 does not show all six in order" shop
expect shop-closed '"screens":\["map"\]' "the close button did not leave the shop" screens

expect greeting-waits '"waiting":true' "the greeting did not wait before fading in" greeting
expect greeting '"dayTxt":"Jour 1","frame":1,"takesInput":true,"txtBonjour":"Bonjour Léa Tapotame"' \
  "the first morning's greeting is wrong" greeting
expect greeting '"arDaysInfo":\[1\]' "the greeting's day was not saved" arDaysInfo
expect greeting '"infoPan1WasViz":true' "the greeting was not marked as seen" infoPan1WasViz
expect greeting-closed '"screens":\["gameBody","gameTimer"\]' "the greeting did not close" screens

expect hungry '"kind":"hangry"' "no hunger notice at 11:00" notice
expect hungry '"text":"Ton ami Tapotame a faim ! Il est temps de lui donner à manger"' "the hunger line is wrong" notice
[ "$(clock hungry)" = "$(clock hungry-held)" ] || fail "the clock ran under the notice: $(clock hungry) $(clock hungry-held)"
expect hungry-closed '"screens":\["gameBody","gameTimer"\]' "the hunger notice did not close" screens
[ "$(clock hungry-closed)" != "$(clock hungry-held)" ] || fail "the clock did not run on after the notice"
expect hungry-again '"kind":"hangry"' "no hunger notice at 17:00 for the second meal" notice

expect greeting-day2 '"dayTxt":"Jour 2","frame":2' "no greeting for the second day" greeting
expect greeting-day2 '"arDaysInfo":\[1,2\]' "the second greeting day was not saved" arDaysInfo
[ "$(clock greeting-day2)" = "$(clock greeting-day2-held)" ] || fail "the clock ran under the greeting"
echo "panels: all checks passed"
