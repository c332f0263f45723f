#!/usr/bin/env bash
# The rhythm of the stick frames: `orq-station --demo` with flight control
# switched on, the simulated board logging the arrival time of every stick
# frame over the pseudo-terminal for DURATION seconds (default 60). Prints
# the frames received against those due at one per 20 ms, and the median,
# 99th percentile and longest interval.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
export ORQ_BIN=${ORQ_BIN:-$PWD/build/src/cli/orq}
DURATION=${DURATION:-60}
export ORQ_DATA_DIR=$(mktemp -d)
log="$ORQ_DATA_DIR/rc.log"
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
export ORQ_DEMO_SIM_ARGS="--rc-log $log"
# The switch of the program settings page, clicked a second after start.
xvfb-run -a -s "-screen 0 1280x800x24" \
  timeout -s INT $((DURATION + 5)) "$STATION" -fast --demo --page 飞行控制 --click sSlider_flycontrol >/dev/null 2>&1 || true
# The first two seconds are start-up; the last second may be cut off.
sorted=$(mktemp)
sort -n "$log" >"$sorted"
first=$(( $(head -1 "$sorted") + 2000000 ))
last=$(( first + (DURATION - 3) * 1000000 ))
awk -v a="$first" -v b="$last" '$1 >= a && $1 <= b' "$sorted" >"$log"
frames=$(wc -l <"$log")
awk 'NR > 1 { printf "%.3f\n", ($1 - p) / 1000 } { p = $1 }' "$log" | sort -n | awk -v n="$frames" -v span=$((DURATION - 3)) '
  { iv[NR] = $1 }
  END {
    printf "%d frames in %d s (%d due at 20 ms); interval median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n",
      n, span, span * 50, iv[int(NR / 2) + 1], iv[int(NR * 0.99) + 1], iv[NR]
  }'
rm -f "$sorted"
