#!/usr/bin/env bash
# The CSV recorder at full line rate: `orq-station --demo` on the EXCEL page
# recording all 32 columns on every SENSER frame ("ACC-X") of a 500000-baud
# line filled by `orq sim --rate 2000`, for DURATION seconds (default 300).
# Prints the station's CPU share, its resident memory every 30 s, the rows
# in the file against the frames that asked for one, and the refresh's
# rhythm. Then `orq csv` against `orq decode` on a 64 MiB capture
# (CAPTURE_MB), timed side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
ORQ=${ORQ:-$PWD/build/src/cli/orq}
export ORQ_BIN=$ORQ
DURATION=${DURATION:-300}
CAPTURE_MB=${CAPTURE_MB:-64}
export ORQ_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
out="$ORQ_DATA_DIR/rec.csv"
boxes=""
for c in USER_DATA{1..20} ACC_X ACC_Y ACC_Z GYR_X GYR_Y GYR_Z MAG_X MAG_Y MAG_Z Angle_ROL Angle_PIT Angle_YAW; do
  boxes="${boxes}chk_csv_$c,"
done
cat >"$ORQ_DATA_DIR/run.sh" <<SCRIPT
ORQ_TICK_STATS=1 ORQ_DEMO_SIM_ARGS="--baud 500000 --rate 2000" "$STATION" -fast --demo --page EXCEL \
  --set cbb_writeevt=ACC-X --set edt_saveaddr="$out" --click "${boxes}btn_begin" >/dev/null 2>"$ORQ_DATA_DIR/err.txt" &
pid=\$!
hz=\$(getconf CLK_TCK)
sleep 3
t0=\$(awk '{print \$14 + \$15}' /proc/\$pid/stat)
series=""
left=$DURATION
while [ "\$left" -gt 0 ]; do
  step=\$(( left < 30 ? left : 30 ))
  sleep "\$step"
  left=\$(( left - step ))
  series="\$series \$(awk '/VmRSS/ {printf "%.0f", \$2 / 1024}' /proc/\$pid/status)"
done
t1=\$(awk '{print \$14 + \$15}' /proc/\$pid/stat)
kill -INT \$pid
wait \$pid 2>/dev/null || true
awk -v a="\$t0" -v b="\$t1" -v hz="\$hz" -v d="$DURATION" 'BEGIN { printf "station: %.1f %% of one core over %d s\\n", 100 * (b - a) / hz / d, d }'
echo "resident memory every 30 s (MB):\$series"
SCRIPT
xvfb-run -a -s "-screen 0 1280x800x24" bash "$ORQ_DATA_DIR/run.sh"
rows=$(( $(grep -c $'\r$' "$out") - 4 ))
echo "rows in the file: $rows"
grep -E 'CSV记录结束|status refresh' "$ORQ_DATA_DIR/err.txt" | sed 's/^log: //'

# The recorded capture of the simulator, repeated to CAPTURE_MB, through
# both commands side by side (orq decode is the yardstick).
capture="$ORQ_DATA_DIR/capture.bin"
sample=resources/samples/sim-capture.bin
: > "$capture"
while [ "$(stat -c %s "$capture")" -lt $((CAPTURE_MB << 20)) ]; do cat "$sample" >> "$capture"; done
fields=$(echo "$boxes" | sed 's/chk_csv_//g; s/,$//')
echo "capture: $(stat -c %s "$capture") bytes"
TIMEFORMAT="%R s"
for i in 1 2 3; do
  printf 'orq decode: '; { time "$ORQ" decode "$capture" >/dev/null; } 2>&1
  printf 'orq csv:    '; { time "$ORQ" csv --fields "$fields" --trigger ACC-X --out "$ORQ_DATA_DIR/cap.csv" "$capture"; } 2>&1
done
