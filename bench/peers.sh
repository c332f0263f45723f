#!/usr/bin/env bash
# The terminal and waveform pages beside programs people compare them with,
# on the same simulated stream, in the same Xvfb screen, CPU from
# /proc/PID/stat over DURATION seconds (default 20) after a warm-up, at the
# simulator's default rate and at full line rate (500000 baud):
#   - "基本收发" in hex against cutecom showing the same stream in hex;
#   - "飞控波形" (20 redraws a second) against kst2 plotting three columns
#     of the same frames from a growing CSV file that `orq csv` writes.
# cutecom and kst2 come from Debian and are installed here, with what the
# cutecom driver is built from (not by the setup script). cutecom cannot
# open a pseudo-terminal as it is: the modem-line requests Qt's serial port
# makes on opening fail there and it retries every second. It is started
# with bench/peers/cutecom_driver.cpp preloaded, which answers those
# requests on a pseudo-terminal as a serial adapter does, and switches the
# hex display on and opens the port a second after start, as a user does.
# Prints each figure and the station's ratio to its peer.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
ORQ=${ORQ:-$PWD/build/src/cli/orq}
DURATION=${DURATION:-20}

need=()
command -v cutecom >/dev/null || need+=(cutecom)
command -v kst2 >/dev/null || need+=(kst)
pkg-config --exists Qt5Widgets 2>/dev/null || need+=(qtbase5-dev pkg-config)
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
if [ ${#need[@]} -gt 0 ]; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'pkill -P $$ 2>/dev/null || true; rm -rf "$work"' EXIT
g++ -O2 -fPIC -shared -o "$work/cutecom_driver.so" bench/peers/cutecom_driver.cpp \
  $(pkg-config --cflags --libs Qt5Widgets) -ldl

# CPU of PID over DURATION seconds, in % of one core.
export DURATION
cat >"$work/cpu.sh" <<'SCRIPT'
cpu() {
  local pid=$1 hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep "$DURATION"
  t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v d="$DURATION" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / d }'
}
SCRIPT

# One peer run inside Xvfb: the simulator on a pseudo-terminal, the peer on
# it, its CPU. Arguments: the peer (cutecom|kst2), the simulator's options.
cat >"$work/peer.sh" <<'SCRIPT'
set -euo pipefail
. "$WORK/cpu.sh"
peer=$1; shift
"$ORQ" sim --pty "$@" >"$WORK/sim.out" 2>/dev/null &
sim=$!
for _ in $(seq 100); do [ -s "$WORK/sim.out" ] && break; sleep 0.05; done
pty=$(head -1 "$WORK/sim.out")
baud=115200
[ "${1:-}" = --baud ] && baud=$2
if [ "$peer" = cutecom ]; then
  mkdir -p "$WORK/home/.config/CuteCom"
  printf '[sessions]\n1\\BaudRate=%s\n1\\DataBits=8\n1\\Device=%s\n1\\FlowControl=0\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n1\\name=Default\nsize=1\n' \
    "$baud" "$pty" >"$WORK/home/.config/CuteCom/CuteCom5.conf"
  LD_PRELOAD=$WORK/cutecom_driver.so HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config cutecom >/dev/null 2>"$WORK/cutecom.log" &
  pid=$!
else
  # The three attitude columns, 100 rows a second, as the waveform's three
  # curves, in one plot of the newest 1500 rows. kst's plain-text source
  # splits columns at white space: the commas become spaces, line by line.
  "$ORQ" csv --plain --fields Angle_ROL,Angle_PIT,Angle_YAW --trigger Timer --port "$pty" --baud "$baud" 2>/dev/null |
    stdbuf -oL tr ',' ' ' >"$WORK/wave.dat" &
  for _ in $(seq 100); do [ -s "$WORK/wave.dat" ] && break; sleep 0.05; done
  HOME=$WORK/home kst2 "$WORK/wave.dat" -f end -n 1500 -P wave -x INDEX -y 1 -y 2 -y 3 >/dev/null 2>&1 &
  pid=$!
fi
sleep 4
if [ "$peer" = cutecom ] && ! grep -q "port opened" "$WORK/cutecom.log"; then
  echo "cutecom did not open $pty" >&2
  exit 1
fi
cpu "$pid"
kill "$pid" 2>/dev/null || true
kill "$sim" 2>/dev/null || true
SCRIPT

peer() { WORK=$work ORQ=$ORQ xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/peer.sh" "$@"; }
station() { # PAGE [STATION_ARGS]: the default-rate and full-rate figures
  DURATION=$DURATION PAGE=$1 STATION_ARGS=${2:-} STATION=$STATION ORQ_BIN=$ORQ bench/station_cpu.sh 2>&1 |
    sed -n 's/^\(default rate\|full line rate\).*= \([0-9.]*\) % of one core.*/\1 \2/p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

term=$(station 基本收发)
wave=$(station 飞控波形 "--wave fc")
printf '%-44s %8s %8s %8s\n' "figure (% of one core)" station peer ratio
for rate in "default rate:" "full line rate:--baud 500000 --rate 2000"; do
  name=${rate%%:*}
  args=${rate#*:}
  s=$(echo "$term" | sed -n "s/^$name //p")
  # shellcheck disable=SC2086
  c=$(peer cutecom $args)
  printf '%-44s %8s %8s %8s\n' "terminal in hex / cutecom, $name" "$s" "$c" "$(ratio "$s" "$c")"
  s=$(echo "$wave" | sed -n "s/^$name //p")
  # shellcheck disable=SC2086
  k=$(peer kst2 $args)
  printf '%-44s %8s %8s %8s\n' "waveform / kst2, $name" "$s" "$k" "$(ratio "$s" "$k")"
done
