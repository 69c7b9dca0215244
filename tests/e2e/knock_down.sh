#!/usr/bin/env bash
# The knock-down game as a child plays it, alone on the canvas as the hub
# shows it: the splash breaks up, "Commencer" leads into level 1, two pulls
# of the sling knock its three crates off, "Niveau suivant" opens level 2,
# whose clock then runs out. The same throws give the same result every run.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
shots=${KNOCK_DOWN_SHOTS:-$work}
trap 'rm -rf "$work"' EXIT
# Under the leak checker the GL driver's caches, made at the first picture, have
# no frames a suppression can name: the sanitizer build plays without pictures.
pictures=1
if ldd "$pomvale" 2>/dev/null | grep -q libasan; then pictures=0; fi
fail() { echo "FAIL: $*" >&2; exit 1; }

# Game units to canvas units: the game stands at (120, 111), 1.7 times larger.
# The sling's centre (96, 219) is at (283.2, 483.3); a full pull reaches 60
# units from it, so a drag 80 units away at angle a pulls fully toward a.
python3 - "$shots" "$pictures" >"$work/play.json" <<'PY'
import json, math, sys
shots, pictures = sys.argv[1], sys.argv[2] == "1"
def canvas(gx, gy): return [round(120 + 1.7 * gx, 2), round(111 + 1.7 * gy, 2)]
def throw(angle):
    gx = 96 + 80 * math.cos(math.radians(angle))
    gy = 219 + 80 * math.sin(math.radians(angle))
    return [{"down": canvas(96, 219)}, {"move": canvas((96 + gx) / 2, (219 + gy) / 2)},
            {"move": canvas(gx, gy)}, {"up": canvas(gx, gy)}]
steps = [{"wait": 2700}, {"screenshot": shots + "/kd-1-splash.png"},
         {"wait": 4300}, {"screenshot": shots + "/kd-2-splash-breaking.png"},
         {"wait": 1500}, {"dump": "start"},
         {"click": [800, 686]}, {"wait": 1700}, {"dump": "level1"}]
steps += throw(165) + [{"wait": 330}, {"screenshot": shots + "/kd-3-flight.png"}, {"dump": "flight"},
                       {"wait": 1000}, {"screenshot": shots + "/kd-4-falling-boxes.png"},
                       {"wait": 5670}, {"dump": "after-throw-1"}]
steps += throw(170) + [{"wait": 7000}, {"screenshot": shots + "/kd-5-level-1-done.png"},
                       {"dump": "level1-over"}]
steps += [{"click": [800, 686]}, {"wait": 1200}, {"dump": "level2"},
          {"wait": 45500}, {"screenshot": shots + "/kd-6-clock-blinking.png"},
          {"wait": 5000}, {"screenshot": shots + "/kd-7-level-2-lost.png"}, {"dump": "level2-over"}]
if not pictures:
    steps = [s for s in steps if "screenshot" not in s]
print(json.dumps({"seed": 7, "steps": steps}))
PY

run() {
  "$pomvale" --headless --mini-game knock-down --data-dir "$work/data$1" --script "$work/play.json" \
    >"$work/out$1" 2>"$work/err$1" || fail "the scenario failed: $(cat "$work/err$1")"
}
run 1
line() { grep "\"dump\":\"$1\"" "$work/out1" || fail "no dump $1"; }
expect() { line "$1" | grep -q -- "$2" || fail "$3: $(line "$1" | grep -o '"knockDown":{[^}]*}[^}]*}')"; }

expect start '"screen":"startScreen"' "the start screen is not up once the splash is gone"
expect level1 '"ballsLeft":3,"boxesLeft":3' "level 1 does not start with three balls and three crates"
expect level1 '"level":1' "Commencer did not lead into level 1"
expect flight '"inFlight":true' "the first pull threw no ball"
expect after-throw-1 '"ballsLeft":2,"boxesLeft":1' "the first throw did not knock two crates off"
expect level1-over '"screen":"levelOverScreen"' "knocking every crate off did not end level 1"
expect level1-over '"message":"NIVEAU COMPLÉTÉ"' "level 1 was not won"
expect level1-over '"buttons":\["Niveau suivant"\]' "only the next level should be offered"
expect level1-over '"levelOpenIndex":1,"levelScores":\[{"highScore":[0-9]*,"score":[0-9]*}\]' \
  "the store does not hold level 2 open and level 1's score"
expect level2 '"ballsLeft":4,"boxesLeft":5' "level 2 does not start with four balls and five crates"
expect level2 '"level":2' "Niveau suivant did not open level 2"
expect level2-over '"message":"NIVEAU ECHOUE !"' "level 2's clock ran out without a loss"
expect level2-over '"buttons":\["RECOMMENCER"\]' "a lost level should offer RECOMMENCER alone"
expect level2-over '"levelScores":\[{[^]]*},{"highScore":0,"score":0}\]' "level 2's failure is not stored"

# The physics is the same every run: a second run ends in the very same state.
run 2
diff <(grep -o '"knockDown":{.*' "$work/out1") <(grep -o '"knockDown":{.*' "$work/out2") >/dev/null ||
  fail "two runs of the same throws differ"
echo "knock_down: all checks passed"
