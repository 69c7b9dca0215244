#!/usr/bin/env bash
# Frame times, draw calls, overdraw and peak memory of every screen of the
# game, drawn headless with a real GL context; see bench/frame_bench.py.
#   bench/frame_bench.sh [build/release/src/app/pomvale] [--cores 0,1] [--frames N] [--only a,b]
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
while (($#)); do
  case "$1" in
    --cores | --frames | --only) args+=("$1" "$2"); shift 2 ;;
    *) args+=(--pomvale "$1"); shift ;;
  esac
done
exec python3 bench/frame_bench.py "${args[@]}"
