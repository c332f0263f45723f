#!/usr/bin/env bash
# Sets up the machine, builds the station and runs it. With no flight
# controller attached it runs against the built-in simulated one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -x build/src/app/orq-station ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  board=$(ls /dev/ttyUSB* /dev/ttyACM* 2>/dev/null | head -n 1 || true)
  if [ -n "$board" ]; then
    exec build/src/app/orq-station "$@"
  fi
  exec build/src/app/orq-station --demo "$@"
fi

# Without a display (a server, a terminal session): stream from the
# simulated flight controller for three seconds and show the decoded flight
# data record instead of the window.
echo "no display found: showing the simulated board's data instead of the window" >&2
sim_out=$(mktemp)
build/src/cli/orq sim --pty --user-frames >"$sim_out" &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null || true; rm -f "$sim_out"' EXIT
for _ in $(seq 50); do [ -s "$sim_out" ] && break; sleep 0.1; done
port=$(head -n 1 "$sim_out")
echo "simulated flight controller on $port"
timeout 3 cat "$port" > /tmp/orq-live.bin || true
build/src/cli/orq decode --rx2set resources/samples/RX2SET-sim.INI /tmp/orq-live.bin
