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
sort -n "$log" | awk -v d="$DURATION" '
  { t[NR] = $1 }
  END {
    first = t[1] + 2e6; last = first + (d - 3) * 1e6; n = 0
    for (i = 2; i <= NR; ++i) if (t[i - 1] >= first && t[i] <= last) iv[++n] = (t[i] - t[i - 1]) / 1000
    asort(iv)
    printf "%d frames in %.0f s (%d due at 20 ms); interval median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n",
      n + 1, (last - first) / 1e6, (last - first) / 20000 + 1, iv[int(n / 2) + 1], iv[int(n * 0.99) + 1], iv[n]
  }'
