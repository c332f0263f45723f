#!/usr/bin/env bash
# `orq decode` against `md5sum` on the same 64 MiB file (CAPTURE_MB), read
# from the page cache. STREAM chooses the file: `short` (the default) is
# short report frames of about 18 bytes in a board's order, made by
# make_short_frames; `shuffled` the same frames in random order (the worst
# case for branch prediction); `sim` the simulator's recorded stream
# repeated (longer frames, user frames among them). RUNS rounds, the two
# commands alternating; prints each command's min, median and max wall time
# and the median of the per-round ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
ORQ=${ORQ:-$PWD/build/src/cli/orq}
MAKE_SHORT=${MAKE_SHORT:-$PWD/build/bench/make_short_frames}
CAPTURE_MB=${CAPTURE_MB:-64}
RUNS=${RUNS:-11}
STREAM=${STREAM:-short}
file=$(mktemp)
trap 'rm -f "$file"' EXIT
case $STREAM in
  short) "$MAKE_SHORT" "$file" "$CAPTURE_MB" >/dev/null ;;
  shuffled) "$MAKE_SHORT" "$file" "$CAPTURE_MB" --shuffled >/dev/null ;;
  sim) while [ "$(stat -c %s "$file")" -lt $((CAPTURE_MB << 20)) ]; do cat resources/samples/sim-capture.bin >> "$file"; done ;;
  *) echo "STREAM is short, shuffled or sim" >&2; exit 2 ;;
esac
"$ORQ" decode "$file" >/dev/null; md5sum "$file" >/dev/null  # into the page cache
now() { date +%s.%N; }
d=""; m=""
for _ in $(seq "$RUNS"); do
  t0=$(now); "$ORQ" decode "$file" >/dev/null; t1=$(now); md5sum "$file" >/dev/null; t2=$(now)
  d="$d $(awk -v a="$t0" -v b="$t1" "BEGIN { print b - a }")"; m="$m $(awk -v a="$t1" -v b="$t2" "BEGIN { print b - a }")"
done
stats() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "min %.3f s, median %.3f s, max %.3f s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
echo "file ($STREAM): $(stat -c %s "$file") bytes, $("$ORQ" decode "$file" | grep -o '"frames":[0-9]*' | cut -d: -f2) frames"
echo "orq decode: $(echo "$d" | stats)"
echo "md5sum:     $(echo "$m" | stats)"
paste <(echo "$d" | tr ' ' '\n' | grep .) <(echo "$m" | tr ' ' '\n' | grep .) | awk '{ print $1 / $2 }' | sort -g |
  awk '{ v[NR] = $1 } END { printf "decode / md5sum, median of %d rounds: %.2f\n", NR, v[int((NR + 1) / 2)] }'
