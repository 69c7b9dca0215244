#!/usr/bin/env bash
# Frame times of every scene of the game, drawn headless with a real GL context
# (the offscreen one) and timed to the end of drawing, each as a ratio against
# the plain care scene measured in the same run, so the figures hold on a noisy
# machine.
#   bench/frame_bench.sh [build/release/src/app/pomvale] [--cores 0,1] [--frames N]
set -euo pipefail
cd "$(dirname "$0")/.."
pomvale=build/release/src/app/pomvale
cores=""
frames=240
while (($#)); do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    *) pomvale=$1; shift ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=("$pomvale")
[ -n "$cores" ] && run=(taskset -c "$cores" "$pomvale")

# Up to the map, as a child plays the opening on a first start.
opening='{"wait": 3000}, {"click": "pomvale.mainCont.screenBase.firstScreen"}, {"wait": 12000},
  {"click": "pomvale.mainCont.screenBase.firstScreen.startBott"}, {"wait": 600},
  {"click": "pomvale.mainCont.screenBase.videoScreen.playBotton"}, {"wait": 500},
  {"click": [200, 200]}, {"wait": 2500},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1"}, {"wait": 300},
  {"click": "pomvale.mainCont.screenBase.chooseAnimalScreen.nickNamePan.nickNameEditor.txt"},
  {"type": "Léa"}, {"key": "Enter"}, {"wait": 1500}'
toMap="$opening, {\"click\": \"pomvale.mainCont.screenBase.chooseAnimalScreen.mc.anim_1\"}, {\"wait\": 3000}"
toShop="$toMap, {\"click\": \"pomvale.mainCont.screenBase.map.iconShop.bott\"}, {\"wait\": 1000}"
toCare="$toMap, {\"click\": \"pomvale.mainCont.screenBase.map.rancho_type_animal_is_hippo.bott\"}, {\"wait\": 700},
  {\"click\": \"pomvale.mainCont.infoPan.mc.bott\"}, {\"wait\": 4000}"
# The care scene at its busiest: taps on the star gauge and a play fill the
# stars (coins, stars and, at the next hour, dirt, wakefulness and mood slide),
# the quiz icon pops with a burst and its flip throws a second one.
starTap='{"click": "pomvale.mainCont.gameBody.sensors.sensor_is_star.mc.icon"}, {"wait": 50}'
taps=$(for _ in $(seq 18); do printf '%s, ' "$starTap"; done)
careBusy="$toCare, ${taps}{\"click\": \"pomvale.mainCont.gameBody.actionMenu.bott0.mc.bott\"}, {\"wait\": 900},
  {\"click\": \"pomvale.mainCont.gameBody.sensors.sensor_is_star.quizz\"}, {\"wait\": 650}"

# Into the knock-down game's level 1 and a full pull of the sling up into its
# crates: the frames that follow are the ball's flight and the crates' fall.
knockDownThrow='{"wait": 8500}, {"click": [800, 686]}, {"wait": 1700},
  {"down": [283.2, 483.3]}, {"move": [217.5, 500.9]}, {"move": [151.84, 518.5]}, {"up": [151.84, 518.5]}'

# The meal at 10:00: the eat figure and the three foods on the wheel.
feeding="$toCare, {\"wait\": 242000}, {\"click\": \"pomvale.mainCont.gameBody.actionMenu.bott1\"},
  {\"wait\": 2200}"
# The play action's shape game 45 s in: five shapes falling at once.
shapeGame="$toCare, {\"click\": \"pomvale.mainCont.gameBody.actionMenu.bott0\"}, {\"wait\": 45000}"
# The shower at 11:00, once the dirt has opened it: the water running, the
# bubbles rising and the body's tint washing off.
shower="$toCare, {\"wait\": 302000}, {\"click\": \"pomvale.mainCont.gameBody.actionMenu.bott4\"},
  {\"wait\": 1500}"
# The hub over the dimmed care scene, hosting the fruit board.
hub="$toCare, {\"move\": [1560, 40]}, {\"down\": [1560, 40]}, {\"wait\": 300},
  {\"move\": [1470, 130]}, {\"wait\": 600}, {\"up\": [1470, 130]}, {\"wait\": 1200},
  {\"click\": \"pomvale.mainCont.games.gameChoicer.game2\"}, {\"wait\": 3000}"

# name | options | steps before the timed frames
scenes=(
  "care||$toCare"
  "care-busy||$careBusy"
  "feeding||$feeding"
  "shape-game||$shapeGame"
  "shower||$shower"
  "hub||$hub"
  "title||{\"wait\": 3000}"
  "choice||$opening, {\"wait\": 500}"
  "map||$toMap"
  "shop||$toShop"
  "shop-popup||$toShop, {\"click\": \"pomvale.mainCont.shop.ico9.bott\"}, {\"wait\": 100}"
  "match-three|--mini-game match-three|{\"wait\": 2000}"
  "cards|--mini-game cards|{\"wait\": 3000}"
  "knock-down|--mini-game knock-down|{\"wait\": 4000}"
  "knock-throw|--mini-game knock-down|$knockDownThrow"
)

printf '%-12s %9s %9s %9s %10s %10s\n' scene p50_ms p99_ms max_ms p50/care p99/care
care50="" care99=""
for scene in "${scenes[@]}"; do
  # The steps span lines: read up to the end, not the first line break.
  IFS='|' read -r -d '' name options steps <<<"$scene" || true
  printf '{"seed": 5, "steps": [%s, {"frames": %d}]}' "$steps" "$frames" >"$work/$name.json"
  # shellcheck disable=SC2086
  if ! "${run[@]}" --headless $options --data-dir "$work/data-$name" --script "$work/$name.json" \
      >"$work/$name.out" 2>"$work/$name.err"; then
    printf '%-12s (not measured: %s)\n' "$name" "$(tail -1 "$work/$name.err")"
    continue
  fi
  read -r p50 p99 worst < <(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    if "frames" in d: print(d["p50_ms"], d["p99_ms"], d["max_ms"])' "$work/$name.out")
  if [ "$name" = care ]; then care50=$p50 care99=$p99; fi
  python3 -c '
import sys
name, p50, p99, worst, c50, c99 = sys.argv[1:]
ratio = lambda a, b: "%.2f" % (float(a) / float(b)) if b else "-"
print("%-12s %9.2f %9.2f %9.2f %10s %10s" % (name, float(p50), float(p99), float(worst), ratio(p50, c50), ratio(p99, c99)))' \
    "$name" "$p50" "$p99" "$worst" "$care50" "$care99"
done
