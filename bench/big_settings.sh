#!/usr/bin/env bash
# Start-up with settings files far larger than any the station writes: each
# of the eight settings files SIZE_MB megabytes (default 13) of junk keys.
# Times `orq-station --after 0 --screenshot` (start, show the first page, write it,
# quit) with those files and with none, RUNS rounds each (default 3), and
# prints the slowest and quickest of each and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
STATION=${STATION:-$PWD/build/src/app/orq-station}
SIZE_MB=${SIZE_MB:-13}
RUNS=${RUNS:-3}
empty=$(mktemp -d)
big=$(mktemp -d)
trap 'rm -rf "$empty" "$big"' EXIT
one=$big/one.INI
# A section every ten lines, keys no settings file has.
awk -v size=$((SIZE_MB * 1000000)) 'BEGIN {
  srand(1)
  for (i = 0; n < size; i++) {
    line = (i % 10 == 0) ? sprintf("[SEC%d]", i) : sprintf("junk%d=%d", i, int(rand() * 1073741824))
    print line
    n += length(line) + 1
  }
}' >"$one"
for f in MainSet PIDNAME WAVESET WAVESET3 RX1SET RX2SET ControlSet BINUP; do cp "$one" "$big/$f.INI"; done
rm "$one"
times() {  # data folder
  for _ in $(seq "$RUNS"); do
    s=$(date +%s.%N)
    QT_QPA_PLATFORM=offscreen ORQ_DATA_DIR=$1 "$STATION" --after 0 --screenshot "$1/shot.png" >/dev/null 2>&1
    e=$(date +%s.%N)
    echo "$s $e" | awk '{ printf "%.2f\n", $2 - $1 }'
  done | sort -n | tr '\n' ' '
}
plain=$(times "$empty")
large=$(times "$big")
echo "no settings files:        $plain s"
echo "8 files of $SIZE_MB MB each:  $large s"
awk -v a="${plain%% *}" -v b="${large%% *}" 'BEGIN { printf "quickest start with the large files / without: %.2f\n", b / a }'
