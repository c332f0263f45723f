#!/usr/bin/env bash
# Firmware upload speed against the line: writes a 256 KiB image into
# `orq sim` at 115200 baud with each frame size and reports the upload time
# divided by the time the upload's own bytes need on the wire at that rate.
# The simulator paces both directions to the baud rate, as a UART would.
set -euo pipefail
cd "$(dirname "$0")/.."
ORQ=${ORQ:-build/src/cli/orq}
BAUD=${BAUD:-115200}
SIZE=${SIZE:-262144}
ERASE_MS=${ERASE_MS:-1000}

img=$(mktemp)
head -c "$SIZE" /dev/urandom >"$img"
trap 'rm -f "$img" /tmp/orq-upload-sim.*' EXIT

printf '%-28s %8s %9s %10s %8s\n' "frame kind" "frames" "wire (s)" "upload (s)" "ratio"
for kind in 0 1 3 "4:260"; do
  args=(--frame-kind "${kind%%:*}")
  [ "$kind" != "${kind#*:}" ] && args+=(--frame-len "${kind#*:}")
  case $kind in 0) D=25;; 1) D=43;; 3) D=249;; 4:260) D=253;; esac
  frames=$(( (SIZE + D - 1) / D ))
  # Bytes the station puts on the wire: data frames of D + 7 bytes (the last
  # shorter), enter, erase and three end frames.
  wire_bytes=$(( SIZE + 7 * frames + 7 + 7 + 3 * 13 ))
  "$ORQ" sim --pty --baud "$BAUD" --erase-ms "$ERASE_MS" >/tmp/orq-upload-sim.out 2>/tmp/orq-upload-sim.err &
  sim=$!
  for _ in $(seq 50); do [ -s /tmp/orq-upload-sim.out ] && break; sleep 0.1; done
  port=$(head -n 1 /tmp/orq-upload-sim.out)
  start=$(date +%s.%N)
  "$ORQ" flash --port "$port" --baud "$BAUD" "${args[@]}" "$img" >/dev/null 2>&1 || echo "upload failed for kind $kind"
  end=$(date +%s.%N)
  kill $sim 2>/dev/null || true
  wait $sim 2>/dev/null || true
  awk -v k="$kind (D=$D)" -v f="$frames" -v b="$wire_bytes" -v baud="$BAUD" -v s="$start" -v e="$end" -v er="$ERASE_MS" 'BEGIN {
    w = b / (baud / 10); u = e - s;
    printf "%-28s %8d %9.1f %10.1f %8.2f   (without the %.1f s erase: %.2f)\n", k, f, w, u, u / w, er / 1000, (u - er / 1000) / w }'
done
