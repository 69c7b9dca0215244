#!/usr/bin/env bash
# A seeded monkey shakes every screen: the opening (title, film, animal
# choice, nickname, map), the shop, the care scene, a notice, the quiz, the
# hub, its three games in round trips, and the three mini-games alone.
# Fails on a crash, a sanitizer report, an exit code other than 0, a screen
# not reached, or live counts that climb across the hub's round trips, and
# prints the seed and the steps taken to play it again.
#   MONKEY_SEED=N (default 1), MONKEY_STEPS=N per screen (default 250),
#   MONKEY_ONLY="care quiz" to shake some only, KEEP=1 to keep the files,
#   MONKEY_SHOTS=DIR for a picture of each screen reached and after its monkey,
#   MONKEY_JOBS=N screens shaken at once (default 3).
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "$0")/lib/monkey.sh"

seed=${MONKEY_SEED:-1}
steps=${MONKEY_STEPS:-250}
# Three at a time: each run spends most of its time starting and on its route.
read -r -a screens <<<"${MONKEY_ONLY:-$MONKEY_SCREENS}"
monkey_all "$pomvale" "$work" "$seed" "$steps" "${MONKEY_JOBS:-3}" "${screens[@]}" >"$work/runs" || {
  KEEP=1
  cat "$work/runs"
  fail "the monkey broke the game (seed $seed, $steps steps a screen); files kept in $work"
}

# The same seed on the same game takes the same steps: a fault can be played again.
for i in "${!screens[@]}"; do
  [ "${screens[$i]}" = cards ] || continue
  mkdir "$work/again"
  monkey_screen "$pomvale" "$work/again" cards "$((seed * 100 + i + 1))" "$steps" ||
    fail "the cards' replay failed"
  cmp -s "$work/cards.log" "$work/again/cards.log" || fail "the same seed took other steps on the cards"
done
echo "monkey: every screen shaken ($steps steps each, seed $seed)"
