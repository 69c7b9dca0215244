#!/usr/bin/env bash
# The card pairs game alone, played as a child plays it through the real
# binary: the faces slide in and make the zoo picture, a wrong pair turns back
# (seen half-way through its turn in perspective), a right pair fades away,
# then the whole board is cleared to the win, the finished picture shows and
# a tap deals a fresh board. Screenshots go to $CARDS_SHOTS when it is set.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${CARDS_SHOTS:-$work}
mkdir -p "$shots"
fail() { echo "FAIL: $*" >&2; exit 1; }
seed=5
# The device build starts the game after 2 s; every card has appeared 1.2 s later.
dealt_at=3300

# First the deal itself, to know where the pairs lie.
cat >"$work/deal.json" <<JSON
{"seed": $seed, "steps": [{"wait": $dealt_at}, {"dump": "dealt"}]}
JSON
"$pomvale" --headless --mini-game cards --script "$work/deal.json" >"$work/deal.out" 2>"$work/err" ||
  fail "the deal failed: $(cat "$work/err")"
read -r -a icons <<<"$(grep '"dump":"dealt"' "$work/deal.out" | grep -o '"icon":[0-9]' | cut -d: -f2 | tr '\n' ' ')"
[ "${#icons[@]}" -eq 36 ] || fail "the board does not hold 36 cards: ${#icons[@]}"

# The cards as the hub shows the board: at (384, 50), scale 1.3.
at() { echo "[$((384 + (13 * (54 + 104 * ($1 % 6))) / 10)), $((50 + (13 * (54 + 104 * ($1 / 6))) / 10))]"; }
click() { echo "{\"click\": $(at "$1")},"; }
# Two cards that match and one that matches neither, then every card by icon.
a=0; b=-1; odd=-1
for n in $(seq 1 35); do
  [ "$b" -lt 0 ] && [ "${icons[$n]}" = "${icons[0]}" ] && b=$n
  [ "$odd" -lt 0 ] && [ "${icons[$n]}" != "${icons[0]}" ] && odd=$n
done
[ "$b" -gt 0 ] && [ "$odd" -gt 0 ] || fail "no pair with an odd card beside it"
rest=""
for icon in 0 1 2 3 4 5; do
  for n in $(seq 0 35); do
    [ "${icons[$n]}" = "$icon" ] && [ "$n" -ne "$a" ] && [ "$n" -ne "$b" ] && rest="$rest $n"
  done
done

{
  echo "{\"seed\": $seed, \"steps\": ["
  echo '{"wait": 2500}, {"screenshot": "'"$shots"'/cards-building.png"},'
  echo '{"wait": '$((dealt_at - 2500))'}, {"screenshot": "'"$shots"'/cards-dealt.png"}, {"dump": "dealt"},'
  # A wrong pair: the first card caught a third of the way round, then both turn back.
  echo "{\"move\": $(at $a)},"; click $a
  echo '{"wait": 170}, {"screenshot": "'"$shots"'/cards-midturn.png"}, {"dump": "midturn"},'
  echo '{"wait": 350},'; click $odd
  echo '{"wait": 520}, {"dump": "mismatch"}, {"screenshot": "'"$shots"'/cards-wrong-pair.png"},'
  click 35
  echo '{"wait": 150}, {"screenshot": "'"$shots"'/cards-turning-back.png"}, {"dump": "turning-back"},'
  echo '{"wait": 400}, {"dump": "back"},'
  # A right pair fades away.
  click $a; echo '{"wait": 520},'; click $b
  echo '{"wait": 520}, {"dump": "match"}, {"screenshot": "'"$shots"'/cards-right-pair.png"},'
  echo '{"wait": 300},'
  # The whole board.
  set -- $rest
  while [ $# -ge 2 ]; do
    click "$1"; echo '{"wait": 520},'; click "$2"; echo '{"wait": 520},'
    [ $# -eq 18 ] && echo '{"screenshot": "'"$shots"'/cards-half-cleared.png"},'
    shift 2
  done
  echo '{"dump": "won"},'
  echo '{"wait": 1400}, {"dump": "picture"}, {"screenshot": "'"$shots"'/cards-picture.png"},'
  click 14
  echo '{"wait": 400}, {"dump": "again"}, {"screenshot": "'"$shots"'/cards-again.png"}'
  echo "]}"
} >"$work/play.json"
"$pomvale" --headless --mini-game cards --script "$work/play.json" >"$work/out" 2>"$work/err" ||
  fail "the game failed: $(cat "$work/err")"

line() { grep "\"dump\":\"$1\"" "$work/out" || fail "no dump $1"; }
expect() { line "$1" | grep -q -- "$2" || fail "$3: $(line "$1" | grep -o '"cards":{[^[]*' | head -c 300)"; }
count() { line "$1" | grep -o -- "$2" | wc -l; }
expect dealt '"state":"ready"' "the board did not wait for the child once every card had appeared"
[ "$(count dealt '"sost":"sost_close"')" -eq 36 ] || fail "not every card was dealt face up"
expect midturn '"state":"turning_first_card"' "the first card is not turning"
expect mismatch '"state":"turning_back"' "a wrong pair did not turn back"
[ "$(count mismatch '"sost":"sost_move"')" -eq 2 ] || fail "the wrong pair did not turn back together"
[ "$(count turning-back '"sost":"sost_move"')" -eq 2 ] || fail "a press during the turn back was taken"
expect back '"state":"ready"' "the board did not take presses again after the turn back"
expect back '"pairsFound":0' "a wrong pair was counted"
expect match '"pairsFound":1' "the right pair was not found"
[ "$(count match '"removed":true')" -eq 2 ] || fail "the right pair did not leave the board"
expect won '"winTold":true' "the cleared board did not tell its win"
expect won '"pairsFound":18' "not every pair was found"
[ "$(count won '"removed":true')" -eq 36 ] || fail "cards are left on the cleared board"
expect picture '"finishedPictureShown":true' "the finished picture did not show"
expect again '"deals":2' "a tap on the finished picture did not deal again"
expect again '"state":"building"' "the fresh board is not being dealt"
echo "cards: all checks passed"
