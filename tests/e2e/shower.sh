#!/usr/bin/env bash
# The shower as a child gives it, through the real binary, for the hippo, the
# giraffe and the lion: a save whose animals are dirty opens the shower button;
# the animal slides in under the water, soap bubbles rise, the child scrubs the
# left and then the right of the body, lets go, and the dirt is gone by itself
# a few seconds later: cleanliness 100, stored, and the usual pose is back.
# The morning greeting of the animal's first visit is closed by its button first.
# Screenshots land in $SHOWER_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${SHOWER_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

types=("${ANIMAL_TYPES[@]}")
showers=(hippoShowerMc madmaShowerMc naryShowerMc girafeShowerMc gazelleShowerMc lionShowerMc)
usual=(hippo_poseUsial madma_poseUsial nary_usial girafe_poseUsial gazelle_poseUsial lion_poseUsial)
animals=(0 3 5)

common_first_start "$pomvale" "$work"
# Three animals in care, all of them dirty: 40, and 36 once the opening has taken
# its game hour (the shower opens below 80).
sqlite3 "$work/data/PomvaleNew11.sqlite" \
  "$(common_in_care "${animals[@]}")
   UPDATE entries SET value = (SELECT json_group_array(json_set(r.value, '$.CLEAN_BAR_VOLUME', 40))
                               FROM json_each(entries.value) r) WHERE key = 'ArObjStates';"

field() { common_field "$work/out" "$1" "$2"; }  # a dump's field, by a Python expression on `d`
check() {  # dump, Python condition on `d` and `s` (the shower's part), what went wrong
  [ "$(field "$1" "(lambda s: bool($2))(d['model'].get('shower'))")" = True ] ||
    fail "${types[$num]} $1: $3: $(field "$1" "d['model'].get('shower')")"
}
clean() {  # the cleanliness gauge and the stored cleanliness of the animal, on one line
  local gauge="[g['volume'] for g in d['model']['careScene']['sensors'] if g['type'] == 'sensor_is_brush'][0]"
  field "$1" "$gauge, (lambda v: (json.loads(v) if isinstance(v, str) else v)[$num]['CLEAN_BAR_VOLUME'])(d['stores']['PomvaleNew11']['ArObjStates'])"
}

for num in "${animals[@]}"; do
  cp -r "$work/data" "$work/run$num"
  cat >"$work/run.json" <<JSON
{"seed": 11, "steps": [$RETURN_TO_MAP,
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_${types[$num]}.bott"}, {"wait": 5000},
  {"click": "pomvale.mainCont.infoPan.mc.bott"}, {"wait": 1000},
  {"dump": "care"}, {"screenshot": "$shots/care$num.png"},
  {"click": "pomvale.mainCont.gameBody.actionMenu.bott4"}, {"wait": 200},
  {"dump": "entering"}, {"screenshot": "$shots/entering$num.png"},
  {"wait": 500}, {"dump": "washing"}, {"screenshot": "$shots/washing$num.png"},
  {"move": [700, 450]}, {"down": [700, 450]}, {"wait": 300},
  {"dump": "left"}, {"screenshot": "$shots/left$num.png"},
  {"move": [720, 500]}, {"wait": 100}, {"move": [900, 400]}, {"wait": 300},
  {"move": [920, 650]}, {"wait": 300}, {"dump": "right"}, {"screenshot": "$shots/right$num.png"},
  {"up": [920, 650]}, {"wait": 400}, {"dump": "released"},
  {"wait": 8000}, {"dump": "after"}, {"screenshot": "$shots/after$num.png"}]}
JSON
  "$pomvale" --headless --web-entry --data-dir "$work/run$num" --script "$work/run.json" \
    >"$work/out" 2>"$work/err" || fail "the shower of ${types[$num]} failed: $(cat "$work/err")"

  [ "$(field care "d['model']['careScene']['menu']['locks']['shower']")" = False ] ||
    fail "${types[$num]}: the dirty animal's shower button is locked"
  check entering "s and s['clip'] == '${showers[$num]}' and not s['washing'] and s['x'] > 800" \
    "the shower figure is not sliding in"
  check washing "s['washing'] and s['x'] == 800 and s['bubbles']['live'] >= 15 and s['bubbles']['spawning']" \
    "the water, the bubbles or the dirt did not start"
  check washing "all(0 < c <= 160 for c in s['dirt']) and s['brush']['active'] == 'brush1'" \
    "the dirt or the resting brush is wrong"
  check left "s['brush']['active'] == 'brush3' and s['brush']['scrubbing']" "no brush on the left half"
  check right "s['brush']['active'] == 'brush2' and s['brush']['scrubbing']" "no brush on the right half"
  [ "$(field right "d['model']['shower']['brush']['frame'] > 1")" = True ] ||
    fail "${types[$num]}: the brush low on the body shows its top frame"
  check released "s['brush']['active'] == 'brush1' and not s['brush']['scrubbing'] and s['washing']" \
    "the brush did not rest when let go"
  check after "s is None" "the shower figure is still there"
  [ "$(field after "d['model']['careScene']['pose']")" = animal_hippo_pose_usial ] ||
    fail "${types[$num]}: the usual pose did not come back"
  [ "$(field after "d['model']['careScene']['figure']['clip']")" = "${usual[$num]}" ] ||
    fail "${types[$num]}: the usual figure is not shown"
  [ "$(clean care)" = "(36.0, 36)" ] || fail "${types[$num]}: the animal was not dirty: $(clean care)"
  [ "$(clean after)" = "(100.0, 100)" ] || fail "${types[$num]}: not clean after the shower: $(clean after)"
done
echo "shower: all checks passed"
