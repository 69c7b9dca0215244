#!/usr/bin/env bash
# An hour of play keeps the save's journal short: past the map, the care scene's
# clock saves every game minute (every second of play), and the journal is started
# over as it goes instead of growing by a page each time. The game is then killed,
# as a crash would, so the journal is measured as play leaves it, and the next start
# still finds the last flush.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/hour.json" <<'JSON'
{"seed": 11, "steps": [
  {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.firstScreen"},
  {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"},
  {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"},
  {"wait": 500}, {"click": [200, 200]},
  {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
  {"type": "L\u00e9a"}, {"key": "Enter"},
  {"wait": 1500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"},
  {"wait": 3000},
  {"click": "pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott"},
  {"wait": 1000}, {"dump": "care"},
  {"wait": 3600000}, {"dump": "hour"},
  {"kill": true}]}
JSON
status=0
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/hour.json" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 137 ] || fail "the scenario did not end at its kill (status $status): $(cat "$work/err")"
grep -q '"dump":"care".*"screens":\[[^]]*"gameTimer"' "$work/out" || fail "the care scene with the clock did not open"
seconds() { grep "\"dump\":\"$1\"" "$work/out" | grep -o '"gameTimeInSeconds":[0-9]*' | head -1 | cut -d: -f2; }
care=$(seconds care)
hour=$(seconds hour)
# One game minute a second of play.
[ "$((hour - care))" -ge $((3599 * 60)) ] || fail "the clock moved from $care to $hour in an hour"

journal="$work/data/PomvaleNew11.sqlite-wal"
[ -f "$journal" ] || fail "no journal beside the save"
size=$(stat -c %s "$journal")
# Without starting over it would be some 15 MB.
[ "$size" -le $((8 * 1024 * 1024)) ] || fail "the journal grew to $size bytes in an hour"

echo '{"steps": [{"wait": 100}]}' >"$work/again.json"
"$pomvale" --headless --web-entry --data-dir "$work/data" --script "$work/again.json" --dump-at-exit >"$work/out2" 2>/dev/null
again=$(grep -o '"gameTimeInSeconds":[0-9]*' "$work/out2" | head -1 | cut -d: -f2)
[ "$again" -ge "$((hour - 60))" ] || fail "the next start found the clock at $again, play had reached $hour"
echo "journal: all checks passed ($size bytes after an hour)"
