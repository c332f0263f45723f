#!/usr/bin/env bash
# How close the simulator comes to filling a serial line: runs `orq sim` at a
# report rate far above what the line carries and counts the frames a reader
# receives per second, against the line's capacity.
set -euo pipefail
cd "$(dirname "$0")/.."
ORQ=${ORQ:-build/src/cli/orq}
BAUD=${BAUD:-500000}
SECONDS_TO_READ=${SECONDS_TO_READ:-5}

out=$(mktemp)
"$ORQ" sim --pty --baud "$BAUD" --rate 2000 >"$out" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$out" /tmp/orq-line-rate.bin' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
port=$(head -n 1 "$out")
# Skip the first second, which holds what queued before the reader came.
timeout 1 cat "$port" >/dev/null || true
timeout "$SECONDS_TO_READ" cat "$port" >/tmp/orq-line-rate.bin || true
bytes=$(stat -c %s /tmp/orq-line-rate.bin)
frames=$("$ORQ" decode /tmp/orq-line-rate.bin | sed -E 's/.*"frames":([0-9]+).*/\1/')
awk -v b="$bytes" -v f="$frames" -v s="$SECONDS_TO_READ" -v baud="$BAUD" 'BEGIN {
  printf "baud %d: %.0f bytes/s of %.0f (%.1f %%), %.0f frames/s\n", baud, b/s, baud/10, 100*b/s/(baud/10), f/s }'
cpu=$(ps -o cputime= -p $pid)
echo "simulator CPU time so far: $cpu"
