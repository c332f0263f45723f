#!/usr/bin/env bash
# Start-up as a user feels it: `orq-station -fast --demo` on the status page
# under Xvfb, RUNS times (default 7): when the window is up and when the
# refresh first shows the simulated board's values, both counted from the
# process's start (the libraries' loading included). Prints min/median/max.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
export ORQ_BIN=${ORQ_BIN:-$PWD/build/src/cli/orq}
RUNS=${RUNS:-7}
out=$(mktemp)
data=$(mktemp -d)
trap 'rm -rf "$out" "$data"' EXIT
for _ in $(seq "$RUNS"); do
  rm -rf "${data:?}"/*
  ORQ_DATA_DIR=$data ORQ_TICK_STATS=1 timeout -s INT 4 xvfb-run -a -s "-screen 0 1280x800x24" \
    "$STATION" -fast --demo 2>&1 >/dev/null | grep -E '^(window up|first live values):' >>"$out" || true
done
for what in "window up" "first live values"; do
  grep "^$what:" "$out" | sed 's/.*: \([0-9]*\) ms.*/\1/' | sort -n |
    awk -v w="$what" '{ v[NR] = $1 } END {
      if (NR == 0) { printf "%s: not seen\n", w; exit 1 }
      printf "%s: min %.2f s, median %.2f s, max %.2f s (%d runs)\n", w, v[1] / 1000, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000, NR }'
done
