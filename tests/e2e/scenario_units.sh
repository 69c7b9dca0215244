#!/usr/bin/env bash
# Scenario pointer steps are in design units at every window size, for the
# device entry and the web entry (letterbox bars and all): the same scenario
# presses the start button at (800, 751) whatever the window. The tree step
# lists the node paths a scenario can name, with their centres in design
# units. A headless run without pictures says nothing on standard error.
set -euo pipefail
pomvale=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The device entry waits two seconds before its first screen; the title then
# takes about twelve seconds to offer its start button.
cat >"$work/start.json" <<'JSON'
{"seed": 5, "steps": [
  {"wait": 17000},
  {"tree": "pomvale.mainCont.screenBase.firstScreen"},
  {"click": [800, 751]},
  {"wait": 600}, {"dump": "after"}]}
JSON
for entry in device web; do
  flags=()
  [ "$entry" = web ] && flags=(--web-entry)
  for size in 1600x901 800x451 1000x901 1600x1200; do
    what="$entry entry at $size"
    rm -rf "$work/data"
    "$pomvale" --headless "${flags[@]}" --window "$size" --data-dir "$work/data" \
      --script "$work/start.json" >"$work/out" 2>"$work/err" || fail "$what: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$what wrote on standard error: $(cat "$work/err")"
    grep '"dump":"after"' "$work/out" | grep -q '"screens":\["videoScreen"\]' ||
      fail "$what: a click at (800, 751) missed the start button"
    # The start button's centre, as the tree gives it: the same design place
    # at every size (its box is a little wider on the right, for its shadow).
    button=$(grep '"tree":' "$work/out" | grep -o '{"at":\[[^]]*\],"path":"pomvale.mainCont.screenBase.firstScreen.startBott"}') ||
      fail "$what: the tree does not list the start button: $(cat "$work/out")"
    [ "$button" = '{"at":[829.0,753.0],"path":"pomvale.mainCont.screenBase.firstScreen.startBott"}' ] ||
      fail "$what: the start button is not at its design place in the tree: $button"
  done
done

# Refusals name the step, as for every other step.
echo '{"steps": [{"tree": "pomvale.nothing"}]}' >"$work/bad.json"
set +e
"$pomvale" --headless --data-dir "$work/data" --script "$work/bad.json" >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a tree of a missing node should exit 2, got $status"
grep -q 'step 1 .*no node at "pomvale.nothing"' "$work/err" || fail "unclear refusal: $(cat "$work/err")"
echo "scenario units: all checks passed"
