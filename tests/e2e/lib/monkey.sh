# A seeded monkey on every screen of the game, shared by the test (a short
# run, tests/e2e/monkey.sh) and the long run (bench/monkey.sh).
#
# Each screen gets its own run of the real binary: a fixed route to the
# screen, a dump that proves it is there, then the monkey's random steps
# (see the README's "monkey" step). The mini-games are also visited in the
# hub round trips, where a trip to a game must leave the live counts as a
# trip without one does. A run fails on a crash, any word on standard error (sanitizer
# reports), an exit code other than 0, or a screen not reached, and says how
# to play it again.

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

MONKEY_SCREEN_PATH='pomvale.mainCont.screenBase'
# The fan opens from the top right corner of the care scene; the games icon lies on its diagonal.
MONKEY_TO_HUB='{"move": [1560, 40]}, {"down": [1560, 40]}, {"wait": 300}, {"move": [1470, 130]},
  {"wait": 600}, {"up": [1470, 130]}, {"wait": 1200}'

# monkey_repeat N STEP: STEP N times, each followed by a comma.
monkey_repeat() { for _ in $(seq "$1"); do printf '%s, ' "$2"; done; }

# monkey_route SCREEN: the steps that bring a first start to SCREEN (each ending with a comma).
monkey_route() {
  local title='{"wait": 3000}, '
  local film="$title"'{"click": "'$MONKEY_SCREEN_PATH'.firstScreen"}, {"wait": 12000},
    {"click": "'$MONKEY_SCREEN_PATH'.firstScreen.startBott"}, {"wait": 600}, '
  local choice="$film"'{"click": "'$MONKEY_SCREEN_PATH'.videoScreen.playBotton"}, {"wait": 500},
    {"click": [200, 200]}, {"wait": 2500}, '
  local later='{"click": [1022, 48]}, {"wait": 30}'  # the clock's +20 minutes
  local star='{"click": "pomvale.mainCont.gameBody.sensors.sensor_is_star.mc.icon"}, {"wait": 50}'
  case "$1" in
    title) printf '%s' "$title" ;;
    film) printf '%s' "$film" ;;
    choice) printf '%s' "$choice" ;;
    # The tree step stops the run when the nickname panel is not there.
    nickname) printf '%s' "$choice"'{"click": "'$MONKEY_SCREEN_PATH'.chooseAnimalScreen.mc.anim_1"}, {"wait": 300},
      {"tree": "'$MONKEY_SCREEN_PATH'.chooseAnimalScreen.nickNamePan"}, ' ;;
    map) printf '%s, ' "$OPENING_TO_MAP" ;;
    shop) printf '%s, {"click": "%s.map.iconShop.bott"}, {"wait": 800}, ' "$OPENING_TO_MAP" "$MONKEY_SCREEN_PATH" ;;
    care) printf '%s, ' "$OPENING_TO_CARE" ;;
    # 06:00 to 11:00, when the hunger notice holds the clock.
    notice) printf '%s, %s{"wait": 700}, ' "$OPENING_TO_CARE" "$(monkey_repeat 15 "$later")" ;;
    quiz) printf '%s, %s{"wait": 1000}, {"click": "pomvale.mainCont.gameBody.sensors.sensor_is_star.quizz"}, {"wait": 4000}, ' \
      "$OPENING_TO_CARE" "$(monkey_repeat 30 "$star")" ;;
    hub) printf '%s, %s, ' "$OPENING_TO_CARE" "$MONKEY_TO_HUB" ;;
    # The notice closed at 11:00: nothing in the care scene changes from noon to 16:00.
    trips) printf '%s{"click": "pomvale.mainCont.infoPanHungry.mc.bott"}, {"wait": 1500}, ' "$(monkey_route notice)" ;;
    *) return 1 ;;
  esac
}

# What the dump before the monkey shows on each screen (Python on the dump `d`).
monkey_reached() {
  case "$1" in
    title) echo '"firstScreen" in d["model"]["screens"]' ;;
    film) echo '"videoScreen" in d["model"]["screens"]' ;;
    choice) echo '"chooseAnimalScreen" in d["model"]["screens"]' ;;
    nickname) echo '"chooseAnimalScreen" in d["model"]["screens"]' ;;
    map) echo '"map" in d["model"]["screens"]' ;;
    shop) echo '"shop" in d["model"]["screens"]' ;;
    care) echo '"gameBody" in d["model"]["screens"]' ;;
    notice) echo 'd["model"].get("notice", {}).get("kind") == "hangry"' ;;
    quiz) echo '"quiz" in d["model"]' ;;
    hub) echo '"games" in d["model"]["screens"]' ;;
    match-three) echo '"matchThree" in d["model"]' ;;
    cards) echo '"cards" in d["model"]' ;;
    knock-down) echo '"knockDown" in d["model"]' ;;
    trips) echo 'd["model"]["screens"] == ["gameBody", "gameTimer"]' ;;
  esac
}
MONKEY_SCREENS="title film choice nickname map shop care notice quiz hub match-three cards knock-down trips"
MONKEY_ALONE="match-three cards knock-down"

# monkey_burst SEED STEPS [WITHIN]: monkey steps (logged), in bursts of
# MONKEY_CHUNK steps (default: one burst) each followed by a dump "seen";
# each ending with a comma.
monkey_burst() {
  local within=${3:+, \"within\": \"$3\"} chunk=${MONKEY_CHUNK:-$2} left=$2 part=0
  while [ "$left" -gt 0 ]; do
    local n=$((left < chunk ? left : chunk))
    printf '{"monkey": {"seed": %s, "steps": %s%s, "log": "%s"}}, {"dump": "seen"}, ' \
      "$(($1 * 1000 + part))" "$n" "$within" "$MONKEY_LOG"
    left=$((left - n))
    part=$((part + 1))
  done
}

# monkey_trips SEED STEPS: hub round trips from the care scene at 11:00,
# first one without a game, then one for each game with the monkey on the
# hosted game alone, a dump back on the care scene after each. Each trip
# adds an hour: they end before the care scene changes at 16:00.
monkey_trips() {
  local trip steps="$MONKEY_TO_HUB, {\"click\": \"pomvale.mainCont.games.closeBott\"}, {\"wait\": 2000},
    {\"dump\": \"back0\"}, "
  for trip in 1 2 3; do
    steps+="$MONKEY_TO_HUB, {\"click\": \"pomvale.mainCont.games.gameChoicer.game$trip\"}, {\"wait\": 3500},
      $(monkey_burst "$(($1 + trip))" "$2" "pomvale.mainCont.games.additionGame$trip")
      {\"click\": \"pomvale.mainCont.games.closeBott\"}, {\"wait\": 2000}, {\"dump\": \"back$trip\"}, "
  done
  printf '%s' "$steps"
}

# Each game's trip leaves the live counts as the trip without a game left them.
MONKEY_LIVE_CHECK='import json, sys
dumps = {d["dump"]: d for d in map(json.loads, open(sys.argv[1])) if "dump" in d}
before = dumps["back0"]["model"]["live"]
for trip in 1, 2, 3:
    after = dumps[f"back{trip}"]["model"]["live"]
    grown = {k: (before[k], after[k]) for k in before if after[k] > before[k]}
    if grown: print(f"game {trip}: {grown}")'

# monkey_shot NAME: a screenshot step into $MONKEY_SHOTS when it is set.
monkey_shot() { [ -z "${MONKEY_SHOTS:-}" ] || printf '{"screenshot": "%s/%s.png"}, ' "$MONKEY_SHOTS" "$1"; }

# monkey_screen BINARY WORK SCREEN SEED STEPS: one screen's run; 0 when it went well.
# Leaves WORK/SCREEN.{json,out,err,log}; on a fault prints what to replay.
monkey_screen() {
  local pomvale=$1 work=$2 screen=$3 seed=$4 steps=$5 args=() route
  MONKEY_LOG="$work/$screen.log"
  case " $MONKEY_ALONE " in
    *" $screen "*) args=(--mini-game "$screen"); route='{"wait": 3300}, ' ;;
    *) route=$(monkey_route "$screen") ;;
  esac
  local monkey
  if [ "$screen" = trips ]; then monkey=$(monkey_trips "$seed" "$((steps / 3 + 1))")
  else monkey=$(monkey_burst "$seed" "$steps"); fi
  cat >"$work/$screen.json" <<JSON
{"seed": $seed, "steps": [$route{"dump": "reached"}, $(monkey_shot "$screen-reached")$monkey$(monkey_shot "$screen-after"){"dump": "after"}]}
JSON
  rm -rf "$work/data-$screen" "$MONKEY_LOG"
  local status=0
  "$pomvale" --headless "${args[@]}" --data-dir "$work/data-$screen" --script "$work/$screen.json" \
    >"$work/$screen.out" 2>"$work/$screen.err" || status=$?
  local why=""
  if [ "$status" -ne 0 ]; then why="exit code $status"
  elif [ -s "$work/$screen.err" ]; then why="it wrote on standard error"
  elif [ "$(common_field "$work/$screen.out" reached "$(monkey_reached "$screen")")" != True ]; then
    why="the route did not reach the screen"
  elif [ "$screen" = trips ] && [ -n "$(python3 -c "$MONKEY_LIVE_CHECK" "$work/$screen.out")" ]; then
    why="live counts grew across hub round trips: $(python3 -c "$MONKEY_LIVE_CHECK" "$work/$screen.out")"
  fi
  [ -z "$why" ] && return 0
  local taken=0
  [ -f "$MONKEY_LOG" ] && taken=$(wc -l <"$MONKEY_LOG")
  {
    echo "MONKEY FAULT on $screen: $why"
    echo "  seed $seed, $steps steps; $taken monkey steps taken; the last ones:"
    [ -f "$MONKEY_LOG" ] && tail -n 5 "$MONKEY_LOG" | sed 's/^/    /'
    echo "  replay: $pomvale --headless ${args[*]} --data-dir \$(mktemp -d) --script $work/$screen.json"
    echo "  standard error:"
    tail -n 40 "$work/$screen.err" | sed 's/^/    /'
  } >&2
  return 1
}

# monkey_all BINARY WORK SEED STEPS JOBS SCREEN...: every SCREEN's run, JOBS
# at once, screen number i on the seed SEED * 100 + i; prints a line a screen
# and each fault's report. 0 when none broke.
monkey_all() {
  local pomvale=$1 work=$2 seed=$3 steps=$4 jobs=$5 index=0 screen
  shift 5
  for screen in "$@"; do
    index=$((index + 1))
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    (
      begun=$(date +%s.%N)
      verdict=ok
      monkey_screen "$pomvale" "$work" "$screen" "$((seed * 100 + index))" "$steps" \
        2>"$work/$screen.fault" || verdict=FAULT
      printf '  %-12s %-5s %6.1f s\n' "$screen" "$verdict" "$(echo "$(date +%s.%N) - $begun" | bc)"
    ) &
  done
  wait
  local faults=0
  for screen in "$@"; do
    if [ -s "$work/$screen.fault" ]; then
      faults=$((faults + 1))
      cat "$work/$screen.fault" >&2
    fi
  done
  [ "$faults" -eq 0 ]
}
