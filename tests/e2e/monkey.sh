#!/usr/bin/env bash
# A seeded monkey shakes every screen: the opening (title, film, animal
# choice, nickname, map), the shop, the care scene, a notice, the quiz, the
# hub, its three games in round trips, and the three mini-games alone.
# Fails on a crash, a sanitizer report, an exit code other than 0, a screen
# not reached, or live counts that climb across the hub's round trips, and
# prints the seed and the steps taken to play it again.
#   MONKEY_SEED=N (default 1), MONKEY_STEPS=N per screen (default 250),
#   MONKEY_ONLY="care quiz" to shake some only, KEEP=1 to keep the files.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
. "$(dirname "$0")/lib/monkey.sh"

seed=${MONKEY_SEED:-1}
steps=${MONKEY_STEPS:-250}
faults=0
index=0
declare -A seeds
for screen in ${MONKEY_ONLY:-$MONKEY_SCREENS}; do
  index=$((index + 1))
  seeds[$screen]=$((seed * 100 + index))
  monkey_screen "$pomvale" "$work" "$screen" "${seeds[$screen]}" "$steps" || faults=$((faults + 1))
done
if [ "$faults" -ne 0 ]; then
  KEEP=1
  fail "the monkey broke $faults screen(s) (seed $seed, $steps steps a screen); files kept in $work"
fi

# The same seed on the same game takes the same steps: a fault can be played again.
if [ -n "${seeds[cards]:-}" ]; then
  mkdir "$work/again"
  monkey_screen "$pomvale" "$work/again" cards "${seeds[cards]}" "$steps" || fail "the cards' replay failed"
  cmp -s "$work/cards.log" "$work/again/cards.log" || fail "the same seed took other steps on the cards"
fi
echo "monkey: every screen shaken ($steps steps each, seed $seed)"
