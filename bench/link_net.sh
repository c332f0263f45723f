#!/usr/bin/env bash
# Receiving over TCP and UDP against a pseudo-terminal, in the same run: the
# simulator at its full rate (BAUD, default 4000000, --rate 5000) serves each
# link in turn on 127.0.0.1 for SECONDS (default 20), and link_bench reports
# the megabytes received, its CPU time per megabyte and the round trip of a
# version request. The ratios of CPU per megabyte to the pty's close the run.
set -euo pipefail
cd "$(dirname "$0")/.."
ORQ=${ORQ:-$PWD/build/src/cli/orq}
BENCH=${BENCH:-$PWD/build/bench/link_bench}
BAUD=${BAUD:-4000000}
SECONDS_EACH=${DURATION:-20}
PORT=${PORT:-47011}
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp"' EXIT
run() {  # name, simulator's end, link_bench's end
  "$ORQ" sim $2 --baud "$BAUD" --rate 5000 >"$tmp/sim.out" 2>/dev/null &
  local sim=$!
  for _ in $(seq 50); do [ -s "$tmp/sim.out" ] && break; sleep 0.1; done
  local to=$3
  [ "$1" = pty ] && to="--port $(head -n 1 "$tmp/sim.out") --baud $BAUD"
  printf '%-4s ' "$1"
  "$BENCH" $to --seconds "$SECONDS_EACH" 2>/dev/null | tee "$tmp/$1.txt"
  kill $sim; wait $sim 2>/dev/null || true
}
run pty "--pty" ""
run tcp "--tcp $PORT" "--tcp 127.0.0.1:$PORT"
run udp "--udp $((PORT + 1))" "--udp 127.0.0.1:$((PORT + 1))"
per() { grep -o '[0-9.]* ms per MB' "$tmp/$1.txt" | grep -o '^[0-9.]*'; }
awk -v p="$(per pty)" -v t="$(per tcp)" -v u="$(per udp)" \
  'BEGIN { printf "CPU per MB against the pty: TCP %.2f, UDP %.2f\n", t / p, u / p }'
