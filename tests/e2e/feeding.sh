#!/usr/bin/env bash
# A meal as a child gives it, through the real binary: in the hippo's care
# scene the first meal falls due at 10:00 and the feed button unlocks; pressed,
# it brings the eat figure and three foods on the wheel; a wrong food shakes
# and books nothing, the right one flies to the mouth and the meal is eaten.
# Screenshots land in $FEED_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${FEED_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

cat >"$work/meal.json" <<JSON
{"seed": 21, "steps": [
  $OPENING_TO_CARE, {"wait": 237000}, {"dump": "hungry"},
  {"click": "pomvale.mainCont.gameBody.actionMenu.bott1"}, {"wait": 1000},
  {"dump": "arriving"}, {"screenshot": "$shots/arriving.png"},
  {"wait": 1200}, {"dump": "wheel"}, {"screenshot": "$shots/wheel.png"},
  {"click": [800, 101]}, {"wait": 100}, {"dump": "wrong"},
  {"wait": 700}, {"click": [593, 128]}, {"wait": 500}, {"screenshot": "$shots/flying.png"},
  {"wait": 520}, {"dump": "eaten"}, {"screenshot": "$shots/eaten.png"},
  {"wait": 2000}, {"dump": "after"}]}
JSON
"$pomvale" --headless --data-dir "$work/data" --script "$work/meal.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"

field() { common_field "$work/out" "$@"; }
hippo='d["stores"]["PomvaleNew11"]["ArObjStates"][0]'
[ "$(field hungry "$hippo[\"arEat\"][0]")" = 0 ] || fail "the first meal is not due at 10:00"
[ "$(field wheel 'd["model"]["model"]["AMINAL_CURRENT_POZE"]')" = animal_hippo_pose_eat ] ||
  fail "the feed button did not start the meal"
[ "$(field wrong "$hippo[\"arEat\"][0]")" = 0 ] || fail "a wrong food booked the meal"
[ "$(field eaten "$hippo[\"arEat\"][0]")" = 1 ] || fail "the right food did not book the meal"
[ "$(field eaten "$hippo[\"ENERGY_BAR_VOLUME\"] - $(field hungry "$hippo[\"ENERGY_BAR_VOLUME\"]")")" = 50 ] ||
  fail "the meal did not give 50 of satiety"
[ "$(field after 'd["model"]["model"]["AMINAL_CURRENT_POZE"]')" = animal_hippo_pose_usial ] ||
  fail "the animal is not back in its usual pose"
echo "feeding: all checks passed"
