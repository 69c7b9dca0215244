#!/usr/bin/env bash
# The game installed as an application: into a prefix, then moved to another
# one, it runs from any folder and finds its own art, sounds, font and film
# (the opening plays through); --help and --version answer; the menu entry and
# the metainfo pass their validators.
set -euo pipefail
pomvale=$1
build=$(cd "$(dirname "$pomvale")/../.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"  # an installed game does not depend on where it was put
game=$work/moved/bin/pomvale
share=$work/moved/share/pomvale
for f in art/animals sounds/click.wav video.mp4 fonts/Andika-Regular.ttf; do
  [ -e "$share/$f" ] || fail "the install lacks share/pomvale/$f"
done
[ ! -e "$share/art/test" ] || fail "the asset library's test art was installed"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$game" --version >"$work/version" || fail "--version failed"
grep -qE '^pomvale [0-9]+\.[0-9]+\.[0-9]+$' "$work/version" || fail "no version: $(cat "$work/version")"
grep -qx "data: $share" "$work/version" || fail "the installed game does not use its own data: $(cat "$work/version")"
"$game" --help >"$work/help" || fail "--help failed"
for option in --window --data-dir --seed --mini-game --headless --script --help --version; do
  grep -q -- "^  $option" "$work/help" || fail "--help has no line for $option"
done
set +e
"$game" --no-such-option >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option should exit 2, got $status"
grep -q "^usage:" "$work/err" || fail "an unknown option should print the usage"

# The opening through the installed binary: its film, art and font are found.
bash "$here/opening.sh" "$game" >/dev/null || fail "the installed game does not play the opening"

desktop-file-validate "$work/moved/share/applications/org.pomvale.Pomvale.desktop" ||
  fail "the menu entry is not valid"
appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/org.pomvale.Pomvale.metainfo.xml" \
  >"$work/appstream" 2>&1 || fail "the metainfo is not valid: $(cat "$work/appstream")"
for size in 32 48 64 128 256; do
  [ -s "$work/moved/share/icons/hicolor/${size}x${size}/apps/org.pomvale.Pomvale.png" ] ||
    fail "no ${size}px icon"
done
echo "install: all checks passed"
