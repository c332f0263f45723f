#!/usr/bin/env bash
# CPU the station uses with no link, and while the simulated board streams
# (`orq-station --demo`), with a page shown (default: the program settings
# page, so the status page is hidden), at the simulator's default rate and
# at full line rate on a 500000-baud link. Measures the station process alone (not the simulator,
# not the X server) over DURATION seconds after a warm-up. STATION_ARGS adds
# options, e.g. STATION_ARGS="--wave fc" PAGE=飞控波形 for the live waveform.
# RX2SET=FILE starts with that custom frame layout (the simulator's is
# resources/samples/RX2SET-sim.INI); FULL_ONLY=1 measures the full line rate
# only. The resident memory after the warm-up and at the end shows whether
# it stays flat.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
export ORQ_BIN=${ORQ_BIN:-$PWD/build/src/cli/orq}
export DURATION=${DURATION:-30}
export PAGE=${PAGE:-程序设置}
export STATION_ARGS=${STATION_ARGS:-}
export ORQ_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
[ -n "${RX2SET:-}" ] && cp "$RX2SET" "$ORQ_DATA_DIR/RX2SET.INI"

measure=$(mktemp)
trap 'rm -rf "$ORQ_DATA_DIR" "$measure"' EXIT
cat >"$measure" <<'SCRIPT'
# Runs inside the X server.
ORQ_TICK_STATS=1 "$STATION" -fast $DEMO --page "$PAGE" $STATION_ARGS >/dev/null 2>/tmp/orq-ticks.txt &
pid=$!
hz=$(getconf CLK_TCK)
sleep 3
t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
m0=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
# The resident memory every 30 s, to see it level off.
series=""
left=$DURATION
while [ "$left" -gt 0 ]; do
  step=$(( left < 30 ? left : 30 ))
  sleep "$step"
  left=$(( left - step ))
  series="$series $(awk '/VmRSS/ {printf "%.0f", $2 / 1024}' /proc/$pid/status)"
done
t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
m1=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
kill -INT $pid
wait $pid 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v d="$DURATION" -v m0="$m0" -v m1="$m1" \
  'BEGIN { printf "%.2f s CPU in %d s = %.1f %% of one core; RSS %.1f -> %.1f MB; ", (b - a) / hz, d, 100 * (b - a) / hz / d, m0 / 1024, m1 / 1024 }'
[ "$DURATION" -gt 30 ] && printf 'RSS every 30 s (MB):%s; ' "$series"
grep 'status refresh' /tmp/orq-ticks.txt || echo
SCRIPT
export STATION

echo "page shown: $PAGE $STATION_ARGS"
export DEMO=--demo
if [ -z "${FULL_ONLY:-}" ]; then
  printf '%-42s ' "no link (nothing arriving):"
  DEMO= xvfb-run -a -s "-screen 0 1280x800x24" bash "$measure"
  printf '%-42s ' "default rate (50 Hz per kind, 115200):"
  ORQ_DEMO_SIM_ARGS="" xvfb-run -a -s "-screen 0 1280x800x24" bash "$measure"
fi
printf '%-42s ' "full line rate (500000 baud):"
ORQ_DEMO_SIM_ARGS="--baud 500000 --rate 2000" xvfb-run -a -s "-screen 0 1280x800x24" bash "$measure"
