#!/usr/bin/env bash
# The care actions as a child meets them, through the real binary.
#  1. A first morning: the play button brings the shape game; the child holds
#     the hippo under the falling shapes for the whole two minutes; the game
#     books the play and keeps its best score.
#  2. The same save started again in the evening: the best score is still
#     there; a game started just before six is ended by the night, the hippo
#     sleeps under the dark veil and the clock wakes it at 06:00.
#  3. A filthy hippo: the heal button brings the healing figure, clean at once,
#     and the usual figure comes back untinted 4 s later.
# Screenshots land in $ACTION_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${ACTION_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

run() {  # run NAME DATA-DIR: the scenario $work/NAME.json on that save
  "$pomvale" --headless --data-dir "$2" --script "$work/$1.json" >"$work/$1.out" 2>"$work/$1.err" ||
    fail "$1 failed: $(cat "$work/$1.err")"
}
check() {  # check RUN DUMP EXPR EXPECTED WHAT
  local got
  got=$(common_field "$work/$1.out" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1/$2: $5 (got $got, expected $4)"
}
menu='pomvale.mainCont.gameBody.actionMenu'
pose='d["model"]["model"]["AMINAL_CURRENT_POZE"]'
hippo='d["stores"]["PomvaleNew11"]["ArObjStates"][0]'
play='d["model"].get("play")'
at() {  # at DAY HOUR MINUTE: the saved clock
  sqlite3 "$1" "UPDATE entries SET value = '$(($2 * 86400 + $3 * 3600 + $4 * 60))' WHERE key = 'gameTimeInSeconds'"
}
# The opening of a save that has its animal: title, video, the choice, the map,
# the hippo's care scene.
again="$RETURN_TO_MAP,
  {\"click\": \"pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott\"}, {\"wait\": 5000}"

# --- 1. a whole shape game ---
cat >"$work/game.json" <<JSON
{"seed": 7, "steps": [
  $OPENING_TO_CARE, {"dump": "care"},
  {"click": "$menu.bott0"}, {"wait": 400}, {"screenshot": "$shots/play_entering.png"},
  {"wait": 1600}, {"dump": "playing"},
  {"down": [800, 600]}, {"move": [700, 600]}, {"wait": 3000}, {"move": [900, 600]}, {"wait": 3000},
  {"up": [900, 600]}, {"wait": 40000}, {"dump": "busy"}, {"screenshot": "$shots/play_busy.png"},
  {"wait": 73000}, {"dump": "ended"}, {"wait": 2000}, {"dump": "after"},
  {"screenshot": "$shots/play_after.png"}]}
JSON
run game "$work/data"
check game playing "$play['bestLine']" "Meilleur score: 0" "the first game ever does not show a best of 0"
check game playing "$play['state']" playing "the game did not start after the entrance"
check game playing 'd["model"]["careScene"]["fan"]["pressable"]' False "the fan is still active during the game"
check game busy "$play['shapes'] >= 4" True "shapes do not fill the screen by 46 s"
check game busy "$play['best'] > 0" True "nothing was caught in 46 s"
check game busy "$play['bestLine'] == 'Meilleur score: %d' % $play['best']" True "the best line is not the best score"
check game ended "$pose" animal_hippo_pose_usial "the game did not end after two minutes"
check game ended "$play" None "the play figure is still there"
best=$(common_field "$work/game.out" busy "int($play['best'])")
check game after "int(d['stores']['PomvaleNew11']['gameMax']) >= $best" True "the best score was not stored"
# The hours passed take their dirt too.
check game after "$(common_field "$work/game.out" care "$hippo['CLEAN_BAR_VOLUME']") - $hippo['CLEAN_BAR_VOLUME'] >= 25" True \
  "the play did not take 25 from cleanliness"
stored=$(common_field "$work/game.out" after "int(d['stores']['PomvaleNew11']['gameMax'])")

# --- 2. the evening: the best survives, the night ends a game, sleep, the wake-up ---
# The play button's game hour takes the clock past six; the notice that the
# hippo is dirty pauses the clock until the child closes it.
cp -r "$work/data" "$work/night"
at "$work/night/PomvaleNew11.sqlite" 1 17 30
cat >"$work/night.json" <<JSON
{"seed": 9, "steps": [
  $again, {"dump": "evening"},
  {"click": "$menu.bott0"}, {"wait": 2000}, {"dump": "again"}, {"screenshot": "$shots/night_play.png"},
  {"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 1500}, {"dump": "bedtime"}, {"wait": 1500}, {"dump": "asleep"}, {"screenshot": "$shots/night_asleep.png"},
  {"wait": 680000}, {"dump": "dawn"}, {"wait": 12000}, {"dump": "morning"},
  {"screenshot": "$shots/night_morning.png"}]}
JSON
run night "$work/night"
check night again "$play['bestLine']" "Meilleur score: $stored" "the best score did not survive the restart"
check night asleep "$pose" animal_hippo_pose_sleep "the night did not put the hippo to sleep"
check night asleep "$play" None "the night did not end the game"
check night asleep 'd["model"]["sleep"]["state"]' asleep "the hippo is not asleep"
check night asleep 'd["model"]["sleep"]["clip"]' hypoSleeping "not the hippo's sleeping clip"
# Only the hour's dirt (4), not the play's 25.
check night asleep "$(common_field "$work/night.out" evening "$hippo['CLEAN_BAR_VOLUME']") - $hippo['CLEAN_BAR_VOLUME'] < 25" True \
  "a game ended by the night was booked"
check night dawn "$pose" animal_hippo_pose_sleep "the hippo woke before six"
check night morning "d['model']['model']['gameTime']['hours']" 6 "the morning is not at six"
check night morning "$pose" animal_hippo_pose_usial "the clock did not wake the hippo at six"
check night morning 'd["model"].get("sleep")' None "the sleeping figure did not leave"
check night morning 'd["model"]["careScene"]["figure"]["clip"]' hippo_poseUsial "the usual figure did not come back"

# --- 3. healing a filthy animal ---
cp -r "$work/data" "$work/sick"
sqlite3 "$work/sick/PomvaleNew11.sqlite" \
  "UPDATE entries SET value = json_set(value, '\$[0].CLEAN_BAR_VOLUME', 0) WHERE key = 'ArObjStates'"
at "$work/sick/PomvaleNew11.sqlite" 1 12 0
cat >"$work/sick.json" <<JSON
{"seed": 11, "steps": [
  $again, {"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 1000},
  {"dump": "filthy"}, {"screenshot": "$shots/sick_filthy.png"},
  {"click": "$menu.bott2"}, {"wait": 100}, {"dump": "healing"},
  {"wait": 700}, {"screenshot": "$shots/sick_healing.png"}, {"wait": 3400}, {"dump": "healed"},
  {"wait": 3000}, {"dump": "after"},
  {"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 800}, {"screenshot": "$shots/sick_after.png"}]}
JSON
run sick "$work/sick"
check sick filthy "$pose" animal_hippo_pose_usial "the dirty notice started an action"
check sick filthy 'd["model"]["careScene"]["menu"]["locks"]["heal"]' False "heal is locked for a filthy animal"
check sick healing "$pose" animal_hippo_pose_sick "the heal button did not start the healing"
check sick healing 'd["model"]["healing"]["clip"]' hippo_poseSick "not the hippo's healing figure"
check sick healing 'd["model"]["careScene"]["sensors"][3]["volume"]' 100.0 "the cleanliness did not rise at once"
check sick healing "$hippo['CLEAN_BAR_VOLUME']" 100 "the cleanliness was not stored at once"
check sick healed "$pose" animal_hippo_pose_usial "the healing did not end after 4 s"
check sick after 'd["model"].get("healing")' None "the healing figure did not leave"
check sick after 'd["model"]["careScene"]["figure"]["clip"]' hippo_poseUsial "the usual figure did not come back"
check sick after 'd["model"]["careScene"]["figure"]["tint"]' 0.0 "the usual figure is still tinted"
echo "care_actions: all checks passed"
