#!/usr/bin/env bash
# End to end: the station starts its simulated board, opens the link and
# saves a screenshot, in a real X server.
set -euo pipefail
station=$1
orq=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export ORQ_BIN="$orq" ORQ_DATA_DIR="$out/data"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" "$station" --demo --screenshot "$out/shot.png" --page 飞控状态 --after 1500
test -s "$out/shot.png"
# A PNG of the whole window: signature and size from the IHDR chunk.
head -c 8 "$out/shot.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$'
w=$(od -An -tu1 -j16 -N4 "$out/shot.png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
h=$(od -An -tu1 -j20 -N4 "$out/shot.png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
echo "screenshot ${w}x${h}"
[ "$w" -ge 1000 ] && [ "$h" -ge 600 ]
