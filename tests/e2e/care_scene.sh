#!/usr/bin/env bash
# The care scene of each of the six animals, through the real binary. A first
# start takes the hippo into care; the save is then given all six animals, as
# a child who has cared for them all has it, so the map shows six habitats.
# Each habitat opens its animal's scene: the habitat picture fades in from
# white, then the animal flickers in and takes on its colours.
# Screenshots land in $CARE_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${CARE_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

types=("${ANIMAL_TYPES[@]}")
clips=(hippo_poseUsial madma_poseUsial nary_usial girafe_poseUsial gazelle_poseUsial lion_poseUsial)
pictures=(greenFon LamaFon greenFon girafeFon gazelleFon girafeFon)

common_first_start "$pomvale" "$work"
sqlite3 "$work/data/PomvaleNew11.sqlite" "$(common_in_care 0 1 2 3 4 5)"

# The opening of the seeded save, up to the map.
opening=$RETURN_TO_MAP

# Each habitat in turn, and back to the map by the fan's map icon: pressed in
# the corner, the fan opens, the pointer slides down to the map, released.
visits=""
for num in 0 1 2 3 4 5; do
  # Each animal's first visit of the day brings its morning greeting; its button closes it.
  greeting='{"click": "pomvale.mainCont.infoPan.mc.bott"}, {"wait": 200},'

  visits+='{"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_'${types[$num]}'.bott"},
  {"wait": 100}, {"dump": "fading'$num'"},
  {"wait": 1000}, {"dump": "entering'$num'"},
  {"wait": 3500}, {"dump": "standing'$num'"}, {"screenshot": "'$shots'/care'$num'.png"}, '"$greeting"'
  {"move": [1560, 40]}, {"down": [1560, 40]}, {"wait": 300}, {"move": [1560, 150]}, {"wait": 600},
  {"dump": "fan'$num'"}, {"screenshot": "'$shots'/fan'$num'.png"},
  {"up": [1560, 150]}, {"wait": 3000}, {"dump": "back'$num'"},'
done
cp -r "$work/data" "$work/visits"
cat >"$work/visits.json" <<JSON
{"seed": 7, "steps": [$opening, {"dump": "map"}, ${visits%,}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/visits" --script "$work/visits.json" \
  >"$work/out" 2>"$work/err" || fail "the visits failed: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
expect() {
  line "$1" | grep -q -- "$2" ||
    fail "$1: $3: $(line "$1" | grep -o '"careScene":{.*"stores"' | cut -c1-900 || true)"
}
expect map '"screens":\["map"\]' "no map"
for num in 0 1 2 3 4 5; do
  expect fading$num '"screens":\["gameBody","gameTimer"' "the habitat did not open the care scene"
  expect fading$num "\"curentAnimalNow\":$num" "the habitat did not make its animal the current one"
  expect fading$num "\"background\":\"${pictures[$num]}\"" "wrong habitat picture"
  expect fading$num '"backgroundAppeared":false' "the habitat appeared at once"
  expect fading$num '"figure":null' "the animal came before its habitat had appeared"
  expect fading$num '"menuShown":false' "the menu came before the habitat had appeared"
  expect standing$num "\"clip\":\"${clips[$num]}\"" "the animal's own figure is not shown"
  expect standing$num '"entering":false' "the entrance did not end"
  expect standing$num '"visible":true' "the figure is not visible"
  expect standing$num '"pairs":1' "not exactly one figure"
  expect standing$num '"menuShown":true' "no menu"
  # Every opening takes 4 from every animal's cleanliness: the shower opens below 80.
  expect standing$num '"locks":{"feed":true,"heal":true,"play":false,"shower":[a-z]*,"sleep":true}' \
    "the morning's buttons are wrong"
  expect fan$num '"currentIcon":2' "the map icon was not selected"
  expect back$num '"screens":\["map","gameTimer"\]' "the map icon did not lead back to the map"
done

# A game day in the hippo's scene (the dumps are named by the hour they fall in), on the clock: the meal hours open feed,
# dirt opens the shower, the evening opens sleep, and at six the animal sleeps.
cp -r "$work/data" "$work/day"
# A meal still due an hour later brings the hunger notice, which holds the
# clock; its button starts the meal, and the right food is the upper left one.
meal='{"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 2300}, {"click": [593, 128]}, {"wait": 2000}'

cat >"$work/day.json" <<JSON
{"seed": 7, "steps": [$opening,
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"},
  {"wait": 2000}, {"dump": "06:30"}, {"click": "pomvale.mainCont.infoPan.mc.bott"},
  {"wait": 240000}, {"dump": "10:30"}, {"screenshot": "$shots/day_10h30.png"},
  {"wait": 62000}, $meal, {"dump": "11:30"},
  {"wait": 300000}, {"dump": "16:30"},
  {"wait": 62000}, $meal, {"dump": "17:30"}, {"screenshot": "$shots/day_17h30.png"},
  {"wait": 60000}, {"dump": "18:30"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/day" --script "$work/day.json" \
  >"$work/out" 2>"$work/err" || fail "the day failed: $(cat "$work/err")"
expect 06:30 '"hours":6,' "the clock is not in the hour 6"
expect 06:30 '"locks":{"feed":true,"heal":true,"play":false,"shower":true,"sleep":true}' "morning locks"
expect 10:30 '"hours":10,' "the clock is not in the hour 10"
expect 10:30 '"locks":{"feed":false,"heal":true,"play":false,"shower":true,"sleep":true}' \
  "the first meal did not open feed"
expect 10:30 '"type":"sensor_is_eat","visible":true,"volume":50.0' "the meal due took nothing from satiety"
expect 10:30 '"arEat":\[0,-1\]' "the first meal is not due"
expect 11:30 '"locks":{"feed":true,"heal":true,"play":false,"shower":false,"sleep":true}' \
  "at 11 feed should close and the shower open (cleanliness 76)"
expect 11:30 '"type":"sensor_is_brush","visible":true,"volume":76.0' "cleanliness is not 76 at 11"
expect 16:30 '"locks":{"feed":false,"heal":true,"play":false,"shower":false,"sleep":true}' \
  "the second meal did not open feed"
expect 17:30 '"locks":{"feed":true,"heal":true,"play":false,"shower":false,"sleep":false}' \
  "the evening did not open sleep"
expect 18:30 '"AMINAL_CURRENT_POZE":"animal_hippo_pose_sleep"' "the animal was not put to sleep at 18"
expect 18:30 '"locks":{"feed":true,"heal":true,"play":true,"shower":true,"sleep":true}' \
  "buttons open while the animal sleeps"
echo "care_scene: all checks passed"
