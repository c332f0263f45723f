#!/usr/bin/env bash
# The refresh's rhythm while a link floods the station: 64 KB UDP datagrams
# (or a TCP stream) of random bytes from 127.0.0.1 as fast as socat sends
# them, for DURATION seconds (default 10), the program settings page shown.
# Prints the station's own count of 50 ms ticks and its longest gap for
# each link; the window keeps its rhythm when the longest gap stays near
# 50 ms. KINDS chooses the links (default "udp tcp").
set -euo pipefail
cd "$(dirname "$0")/.."
export STATION=${STATION:-$PWD/build/src/app/orq-station}
export DURATION=${DURATION:-10}
KINDS=${KINDS:-udp tcp}
PORT=${PORT:-47031}
export ORQ_DATA_DIR=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$ORQ_DATA_DIR"' EXIT

cat >"$ORQ_DATA_DIR/run.sh" <<'SCRIPT'
# Runs inside the X server: $1 is the link kind, $2 its port.
ORQ_TICK_STATS=1 "$STATION" -fast --page 程序设置 --set rdb_link_${1^^}=1 \
  --set spn_$1_ip1=127 --set spn_$1_ip2=0 --set spn_$1_ip3=0 --set spn_$1_ip4=1 --set spn_$1_port=$2 \
  --click RzStatusBar_bottom/btn_link >/dev/null 2>"$ORQ_DATA_DIR/err.txt" &
pid=$!
sleep "$DURATION"
kill -INT $pid
wait $pid 2>/dev/null || true
SCRIPT

for kind in $KINDS; do
  port=$PORT
  PORT=$((PORT + 1))
  if [ "$kind" = udp ]; then
    # The station listens on the port and answers whoever sends: start it first.
    ( sleep 2; exec socat -u -b 65000 OPEN:/dev/urandom UDP-SENDTO:127.0.0.1:$port ) &
  else
    socat -u -b 65000 OPEN:/dev/urandom TCP-LISTEN:$port,reuseaddr &
  fi
  flood=$!
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$ORQ_DATA_DIR/run.sh" "$kind" "$port"
  kill $flood 2>/dev/null || true
  wait $flood 2>/dev/null || true
  line=$(grep 'status refresh' "$ORQ_DATA_DIR/err.txt" || true)
  if [ -z "$line" ]; then echo "$kind: the station said nothing about its refresh"; tail -5 "$ORQ_DATA_DIR/err.txt"; exit 1; fi
  printf '%-4s %s in %s s, its start included\n' "$kind" "$line" "$DURATION"
done
