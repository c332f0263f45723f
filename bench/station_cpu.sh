#!/usr/bin/env bash
# CPU the station uses while the simulated board streams: `orq-station --demo`
# with a page shown (default: the program settings page, so the status page
# is hidden), at the simulator's default rate and at full line rate on a
# 500000-baud link. Measures the station process alone (not the simulator,
# not the X server) over DURATION seconds after a warm-up. STATION_ARGS adds
# options, e.g. STATION_ARGS="--wave fc" PAGE=飞控波形 for the live waveform.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
export ORQ_BIN=${ORQ_BIN:-$PWD/build/src/cli/orq}
export DURATION=${DURATION:-30}
export PAGE=${PAGE:-程序设置}
export STATION_ARGS=${STATION_ARGS:-}
export ORQ_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT

measure=$(mktemp)
trap 'rm -rf "$ORQ_DATA_DIR" "$measure"' EXIT
cat >"$measure" <<'SCRIPT'
# Runs inside the X server.
ORQ_TICK_STATS=1 "$STATION" -fast --demo --page "$PAGE" $STATION_ARGS >/dev/null 2>/tmp/orq-ticks.txt &
pid=$!
hz=$(getconf CLK_TCK)
sleep 3
t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep "$DURATION"
t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
kill -INT $pid
wait $pid 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v d="$DURATION" 'BEGIN { printf "%.2f s CPU in %d s = %.1f %% of one core; ", (b - a) / hz, d, 100 * (b - a) / hz / d }'
grep 'status refresh' /tmp/orq-ticks.txt || echo
SCRIPT
export STATION

echo "page shown: $PAGE $STATION_ARGS"
printf '%-42s ' "default rate (50 Hz per kind, 115200):"
ORQ_DEMO_SIM_ARGS="" xvfb-run -a -s "-screen 0 1280x800x24" bash "$measure"
printf '%-42s ' "full line rate (500000 baud):"
ORQ_DEMO_SIM_ARGS="--baud 500000 --rate 2000" xvfb-run -a -s "-screen 0 1280x800x24" bash "$measure"
