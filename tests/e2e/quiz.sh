#!/usr/bin/env bash
# The care loop to its end, through the real binary: stars earned by taps on
# the star gauge reach 100 and its quiz icon opens the hippo's quiz; seven
# right answers give a perfect score, whose button moves the game to the next
# morning and offers the choice of a new animal; the lama joins the hippo on
# the map. Screenshots land in $QUIZ_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "kept in $work" >&2
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${QUIZ_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

starTap='{"click": "pomvale.mainCont.gameBody.sensors.sensor_is_star.mc.icon"}, {"wait": 50}'
taps=$(for _ in $(seq 30); do printf '%s, ' "$starTap"; done)
# The hippo's right answers are all the third, which stands lowest on the panel.
answers=$(for i in $(seq 7); do printf '{"click": [800, 576]}, {"wait": 3000}, {"dump": "answered%d"}, ' "$i"; done)
cat >"$work/quiz.json" <<JSON
{"seed": 3, "steps": [$OPENING_TO_CARE, ${taps}{"wait": 1000}, {"dump": "stars"},
  {"click": "pomvale.mainCont.gameBody.sensors.sensor_is_star.quizz"}, {"wait": 4000},
  {"dump": "question1"}, {"screenshot": "$shots/question1.png"},
  ${answers}{"wait": 1000}, {"dump": "result"}, {"screenshot": "$shots/result.png"},
  {"click": "pomvale.mainCont.answPan.mc.NextBottTempMC"}, {"wait": 3000},
  {"dump": "choice"}, {"screenshot": "$shots/choice.png"},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_2"}, {"wait": 3000},
  {"dump": "map"}, {"screenshot": "$shots/map.png"}]}
JSON
"$pomvale" --headless --data-dir "$work/data" --script "$work/quiz.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"
field() { common_field "$work/out" "$@"; }
hippo='d["stores"]["PomvaleNew11"]["ArObjStates"][0]'

[ "$(field stars "$hippo[\"EXPERIENCE_BAR_VOLUME\"]")" = 100 ] || fail "the taps did not fill the stars"
[ "$(field question1 'd["model"]["quiz"]["counter"]')" = 1/7 ] || fail "the quiz did not open on question 1 of 7"
for i in 1 2 3 4 5 6 7; do
  [ "$(field answered$i 'd["model"]["quiz"]["rightAnswers"]')" = "$i" ] || fail "answer $i was not counted right"
done
[ "$(field result 'd["model"]["quiz"]["buttons"]')" = "['NextBottTempMC']" ] ||
  fail "a perfect quiz does not offer to go on"
[ "$(field choice "$hippo[\"QUIZZ_WAS_SUCCESS\"]")" = True ] || fail "the quiz is not saved as passed"
# The clock's new time is the game's at once, and the store's at the clock's first tick.
[ "$(field choice 'd["model"]["model"]["gameTime"]["inSeconds"]')" = 194400 ] ||
  fail "the game is not at day 2, 06:00"
[ "$(field choice 'd["model"]["screens"]')" = "['chooseAnimalScreen']" ] ||
  fail "no choice of a new animal: $(field choice 'd["model"]["screens"]')"
[ "$(field map 'len(d["stores"]["PomvaleNew11"]["arAnimalsWhichChoosen"])')" = 2 ] ||
  fail "the second animal was not taken into care"
echo "quiz: all checks passed"
