#!/usr/bin/env bash
# A save grown past anything the game writes: a million greeting days, a
# nickname of ten megabytes, a best score of 1e300 and a key the game does not
# know. The next start keeps the rest of the save, asks for the nickname
# again, and its first flush writes the save back small.
# Screenshots land in $HOSTILE_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
shots=${HOSTILE_SHOTS:-$work}
mkdir -p "$shots"
. "$(dirname "$0")/lib/common.sh"

choice='{"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"}'
nickField='pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt'

common_first_start "$pomvale" "$work"

save=$work/data/PomvaleNew11.sqlite
sqlite3 "$save" <<'SQL'
UPDATE entries SET value = json_set(value, '$[0].deltaInDays', -3,
    '$[1].arDaysInfo', json((SELECT json_group_array(value) FROM generate_series(1, 1000000))))
  WHERE key = 'ArObjStates';
INSERT OR REPLACE INTO entries VALUES ('nickName', json_quote(replace(hex(zeroblob(5000000)), '0', 'Z')));
INSERT OR REPLACE INTO entries VALUES ('gameMax', '1e300');
INSERT OR REPLACE INTO entries VALUES ('stray', (SELECT json_group_array(value) FROM generate_series(1, 1000000)));
SQL
[ "$(sqlite3 "$save" "SELECT sum(length(value)) FROM entries")" -gt 10000000 ] || fail "the hostile save was not made"

# The next start: the nickname is asked again, the hippo kept; its scene's
# greeting is the first flush.
cat >"$work/again.json" <<JSON
{"seed": 7, "steps": [$OPENING_TO_CHOICE, {"dump": "choice"}, $choice, {"wait": 300},
  {"screenshot": "$shots/hostile-nickname.png"},
  {"click": "$nickField"}, {"type": "Zoé"}, {"key": "Enter"},
  {"wait": 1500}, $choice, {"wait": 3000}, {"dump": "map"},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"},
  {"wait": 5000}, {"dump": "care"}, {"screenshot": "$shots/hostile-care.png"}]}
JSON
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/again.json" >"$work/out" 2>"$work/err" ||
  fail "the second start failed: $(cat "$work/err")"
line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
expect() { line "$1" | grep -q -- "$2" || fail "$1: no $2 in $(line "$1" | cut -c1-400)"; }
refuse() { line "$1" | grep -q -- "$2" && fail "$1: $2 is still there"; true; }

expect choice '"arAnimalsWhichChoosen":\[{"num":0,"typeAnimal":"type_animal_is_hippo"}\]'
expect choice '"deltaInDays":-3'
expect choice '"arDaysInfo":\[\]'
refuse choice '"nickName"'
refuse choice '"gameMax"'
refuse choice '"stray"'
[ "$(line choice | wc -c)" -lt 200000 ] || fail "the dump still carries the damage"
expect care '"nickName":"Zoé"'

# What the flush left on disk: the game's keys alone, and small.
keys=$(sqlite3 "$save" "SELECT key FROM entries ORDER BY key" | paste -sd, -)
[ "$keys" = "ArObjStates,arAnimalsWhichChoosen,gameTimeInSeconds,nickName" ] || fail "saved keys: $keys"
size=$(sqlite3 "$save" "SELECT sum(length(value)) FROM entries")
[ "$size" -lt 10000 ] || fail "the save still holds $size bytes"
[ "$(sqlite3 "$save" "SELECT json_extract(value, '\$[0].deltaInDays') FROM entries WHERE key = 'ArObjStates'")" = -3 ] ||
  fail "the hippo's record was lost"
echo "hostile save: all checks passed"
