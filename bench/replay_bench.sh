#!/usr/bin/env bash
# Replay "as fast as possible" in the station against `orq decode` of the same
# capture: CAPTURE_MB MiB (default 64) of the simulator's recorded stream as
# records of CHUNK bytes (default 1024). The station replays from the
# program settings page (the status page hidden) and says in its log how
# long the replay took; `orq decode` is timed on the same file. RUNS rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
ORQ=${ORQ:-$PWD/build/src/cli/orq}
MAKE_CAPTURE=${MAKE_CAPTURE:-$PWD/build/bench/make_capture}
CAPTURE_MB=${CAPTURE_MB:-64}
CHUNK=${CHUNK:-1024}
RUNS=${RUNS:-3}
export ORQ_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
capture="$ORQ_DATA_DIR/replay.orqcap"
"$MAKE_CAPTURE" resources/samples/sim-capture.bin "$capture" "$CAPTURE_MB" "$CHUNK"
echo "capture: $(stat -c %s "$capture") bytes in records of $CHUNK bytes"

cat >"$ORQ_DATA_DIR/run.sh" <<SCRIPT
ORQ_TICK_STATS=1 "$STATION" -fast --page 程序设置 --set rdb_link_REPLAY=1 --set edt_replay_file="$capture" \
  --set cbb_replay_speed=最快 --click RzStatusBar_bottom/btn_link >/dev/null 2>"$ORQ_DATA_DIR/err.txt" &
pid=\$!
for _ in \$(seq 600); do grep -q '回放结束' "$ORQ_DATA_DIR/err.txt" && break; sleep 0.1; done
kill -INT \$pid
wait \$pid 2>/dev/null || true
SCRIPT
TIMEFORMAT="%R"
for i in $(seq "$RUNS"); do
  d=$( { time "$ORQ" decode "$capture" >/dev/null; } 2>&1 )
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$ORQ_DATA_DIR/run.sh"
  r=$(grep -o '用时 [0-9.]* 秒' "$ORQ_DATA_DIR/err.txt" | grep -o '[0-9.]*' || echo "")
  if [ -z "$r" ]; then echo "the station did not finish the replay"; grep -E 'log:' "$ORQ_DATA_DIR/err.txt" | tail -5; exit 1; fi
  awk -v d="$d" -v r="$r" 'BEGIN { printf "orq decode %.2f s, station replay %.2f s: ratio %.2f\n", d, r, r / d }'
done
