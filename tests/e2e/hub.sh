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
. "$(dirname "$0")/lib/common.sh"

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
{"seed": 9, "steps": [$OPENING_TO_CARE, {"dump": "care"}, {"screenshot": "$shots/care.png"}, ${plays%,}]}
JSON
"$pomvale" --headless --data-dir "$work/data" --script "$work/hub.json" >"$work/out" 2>"$work/err" ||
  fail "the scenario failed: $(cat "$work/err")"

field() { common_field "$work/out" "$@"; }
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
