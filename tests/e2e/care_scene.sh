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
fail() { echo "FAIL: $*" >&2; exit 1; }

types=(hippo madma nary afrika dama atlas)
clips=(hippo_poseUsial madma_poseUsial nary_usial girafe_poseUsial gazelle_poseUsial lion_poseUsial)
pictures=(greenFon LamaFon greenFon girafeFon gazelleFon girafeFon)

cat >"$work/first.json" <<'JSON'
{"seed": 7, "steps": [
  {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.firstScreen"},
  {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"},
  {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"},
  {"wait": 500}, {"click": [200, 200]},
  {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 300},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
  {"type": "Zoé"}, {"key": "Enter"},
  {"wait": 1500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 3000}, {"dump": "map"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/first.json" >"$work/first" 2>&1 ||
  fail "the first start failed: $(cat "$work/first")"
grep -q '"arAnimalsWhichChoosen":\[{"num":0' "$work/first" || fail "the hippo was not taken into care"
chosen=$(for num in 0 1 2 3 4 5; do printf '{"num":%d,"typeAnimal":"type_animal_is_%s"}\n' "$num" "${types[$num]}"; done | paste -sd, -)
sqlite3 "$work/data/PomvaleNew11.sqlite" \
  "UPDATE entries SET value = '[$chosen]' WHERE key = 'arAnimalsWhichChoosen'"

for num in 0 1 2 3 4 5; do
  cp -r "$work/data" "$work/data$num"
  cat >"$work/care$num.json" <<JSON
{"seed": 7, "steps": [
  {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.firstScreen"},
  {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"},
  {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"},
  {"wait": 500}, {"click": [200, 200]},
  {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 3000}, {"dump": "map"},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_${types[$num]}.bott"},
  {"wait": 100}, {"dump": "fading"}, {"screenshot": "$shots/care${num}_fading.png"},
  {"wait": 1000}, {"dump": "entering"},
  {"wait": 2000}, {"dump": "standing"}, {"screenshot": "$shots/care${num}.png"}
]}
JSON
  "$pomvale" --headless --web-entry --data-dir "$work/data$num" --script "$work/care$num.json" \
    >"$work/out$num" 2>"$work/err$num" || fail "animal $num: the scenario failed: $(cat "$work/err$num")"
  line() { grep "\"dump\":\"$1\"" "$work/out$num" || fail "animal $num: no dump $1"; }
  expect() {
    line "$1" | grep -q -- "$2" ||
      fail "animal $num, $1: $3: $(line "$1" | grep -o '"careScene":{[^}]*}[^}]*}' || true)"
  }
  expect map '"screens":\["map"\]' "no map"
  expect fading '"screens":\["gameBody","gameTimer"\]' "the habitat did not open the care scene"
  expect fading "\"curentAnimalNow\":$num" "the habitat did not make its animal the current one"
  expect fading "\"background\":\"${pictures[$num]}\"" "wrong habitat picture"
  expect fading '"backgroundAppeared":false' "the habitat appeared at once"
  expect fading '"figure":null' "the animal came before its habitat had appeared"
  expect standing "\"clip\":\"${clips[$num]}\"" "the animal's own figure is not shown"
  expect standing '"entering":false' "the entrance did not end"
  expect standing '"visible":true' "the figure is not visible"
  expect standing '"pairs":1' "not exactly one figure"
done
echo "care_scene: all checks passed"
