#!/usr/bin/env bash
# Every figure of the receive path and the pages, side by side with its
# reference and its goal:
#   - `orq decode` of a 64 MiB capture against md5sum of the same file;
#   - the receive path's throughput (bench_receiver, median of repetitions);
#   - the station's CPU and memory with the status, program settings,
#     terminal and waveform pages shown, with no link, at the default rate
#     and at full line rate (the terminal and waveform beside the figures
#     cutecom and kst2 showed on the same stream before; bench/peers.sh
#     measures them side by side);
#   - the waveform history's append rate; the start-up.
# MEMORY_MINUTES=N adds a run of N minutes at full line rate on the status
# page and prints its resident memory after the first minute and at the end.
# Takes about ten minutes (without the memory run) on a 2-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-11}
DURATION=${DURATION:-20}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "Receive path and pages: measured, reference, goal ($(nproc) cores, $(date -u +%F))"
printf '%-46s %-26s %-30s %s\n' "figure" "measured" "reference" "goal"

# 1. orq decode against md5sum, alternating rounds: short frames in a
# board's order (the figure that counts), the same shuffled, the simulator's
# longer frames.
for stream in short shuffled sim; do
  ORQ=$PWD/$BUILD/src/cli/orq MAKE_SHORT=$PWD/$BUILD/bench/make_short_frames STREAM=$stream RUNS=$RUNS \
    bench/decode_vs_md5.sh >"$out/decode.txt"
  ratio=$(sed -n 's/.*median of [0-9]* rounds: //p' "$out/decode.txt")
  dec=$(sed -n 's/^orq decode: //p' "$out/decode.txt" | sed 's/min \([0-9.]*\) s, median \([0-9.]*\) s, max \([0-9.]*\) s/\1\/\2\/\3 s/')
  md5=$(sed -n 's/^md5sum: *//p' "$out/decode.txt" | sed 's/min \([0-9.]*\) s, median \([0-9.]*\) s, max \([0-9.]*\) s/\1\/\2\/\3 s/')
  printf '%-46s %-26s %-30s %s\n' "orq decode, 64 MiB $stream (min/median/max)" "$dec" "md5sum $md5" ""
  printf '%-46s %-26s %-30s %s\n' "orq decode / md5sum, $stream" "$ratio" "1" "$([ "$stream" = short ] && echo '<= 0.5')"
done
file=$(mktemp)
while [ "$(stat -c %s "$file")" -lt $((256 << 20)) ]; do cat resources/samples/sim-capture.bin >>"$file"; done
rss() { # peak resident memory of a command, in MB
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.1f MB", $1 / 1024 }'
}
small=$(head -c $((1 << 20)) "$file" >"$file.1m" && rss "$BUILD/src/cli/orq" decode "$file.1m")
large=$(rss "$BUILD/src/cli/orq" decode "$file")
rm -f "$file" "$file.1m"
printf '%-46s %-26s %-30s %s\n' "orq decode peak memory, 256 MiB input" "$large" "1 MiB input: $small" "constant"

# 2. The receive path's throughput.
"$BUILD/bench/bench_receiver" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='BM_(FrameClean|ReceiveClean|ReceiveNoisy|ReceiveUserFrames)/4096' >"$out/rx.txt" 2>/dev/null
rate() { grep "^$1/4096_median" "$out/rx.txt" | grep -o 'bytes_per_second=[0-9.]*[kMG]/s' | cut -d= -f2; }
printf '%-46s %-26s %-30s %s\n' "framing and decoding, 4096-byte chunks" "$(rate BM_FrameClean)" "" ">= 1 GB/s"
printf '%-46s %-26s %-30s %s\n' "  + waveform feed, clean line" "$(rate BM_ReceiveClean)" "" ""
printf '%-46s %-26s %-30s %s\n' "  + waveform feed, 2 % noise" "$(rate BM_ReceiveNoisy)" "" ""
printf '%-46s %-26s %-30s %s\n' "user frames, texts drained each 50 ms" "$(rate BM_ReceiveUserFrames)" "" ">= 300 MB/s"

# 3. The station's CPU (and resident memory at the end of each run) per
# page shown, with no link, at the default rate and at full line rate.
cpu() { grep "^$1" "$2" | sed 's/.*= \([0-9.]*\) % of one core.*/\1 %/'; }
rss() { grep "^$1" "$2" | sed 's/.*-> \([0-9.]*\) MB.*/\1 MB/'; }
run_page() { # NAME PAGE [STATION_ARGS]
  DURATION=$DURATION PAGE=$2 STATION_ARGS=${3:-} bench/station_cpu.sh >"$out/$1.txt" 2>&1
}
run_page status 飞控状态
run_page settings 程序设置
run_page terminal 基本收发
run_page wave 飞控波形 "--wave fc"
for row in "no link:3" "default rate:10"; do
  name=${row%%:*}
  printf '%-46s %-26s %-30s %s\n' "status page CPU, $name" "$(cpu "$name" "$out/status.txt")" \
    "page hidden: $(cpu "$name" "$out/settings.txt")" "<= ${row##*:} %"
done
printf '%-46s %-26s %-30s %s\n' "status page CPU, full line rate" "$(cpu "full line rate" "$out/status.txt")" \
  "page hidden: $(cpu "full line rate" "$out/settings.txt")" ""
printf '%-46s %-26s %-30s %s\n' "settings page shown, full line rate" "$(cpu "full line rate" "$out/settings.txt")" "" "<= 2 %"
printf '%-46s %-26s %-30s %s\n' "terminal page (hex), full line rate" "$(cpu "full line rate" "$out/terminal.txt")" \
  "cutecom 13.9 % (measured before)" "below cutecom"
printf '%-46s %-26s %-30s %s\n' "terminal page (hex), default rate" "$(cpu "default rate" "$out/terminal.txt")" \
  "cutecom 8.3 % (measured before)" "below cutecom"
printf '%-46s %-26s %-30s %s\n' "waveform page, full line rate" "$(cpu "full line rate" "$out/wave.txt")" \
  "kst2 2.5 % at ~4 redraws/s" "<= 7 %"
printf '%-46s %-26s %-30s %s\n' "waveform page, default rate" "$(cpu "default rate" "$out/wave.txt")" \
  "kst2 0.9 % at ~4 redraws/s" "<= 5 %"

# 4. The waveform history's append rate.
append=$("$BUILD/bench/wave_bench" 2>/dev/null | sed -n 's/^append_mpts_s=//p')
printf '%-46s %-26s %-30s %s\n' "wave_bench append_mpts_s" "$append" "" ">= 20"

# 5. Memory, at the end of each full-rate run.
for p in status settings terminal wave; do
  printf '%-46s %-26s %-30s %s\n' "RSS after ${DURATION} s, $p page, full rate" "$(rss "full line rate" "$out/$p.txt")" "" "<= 150 MB"
done

# 6. Start-up.
bench/startup.sh >"$out/startup.txt"
printf '%-46s %-26s %-30s %s\n' "window up (min/median/max)" \
  "$(sed -n 's/^window up: min \([0-9.]*\) s, median \([0-9.]*\) s, max \([0-9.]*\) s.*/\1\/\2\/\3 s/p' "$out/startup.txt")" "" ""
printf '%-46s %-26s %-30s %s\n' "first live values (min/median/max)" \
  "$(sed -n 's/^first live values: min \([0-9.]*\) s, median \([0-9.]*\) s, max \([0-9.]*\) s.*/\1\/\2\/\3 s/p' "$out/startup.txt")" "" "<= 0.6 s"

# 7. Memory over a long run.
if [ "${MEMORY_MINUTES:-0}" -gt 0 ]; then
  FULL_ONLY=1 DURATION=$((MEMORY_MINUTES * 60)) PAGE=飞控状态 bench/station_cpu.sh >"$out/memory.txt" 2>&1
  series=$(sed -n 's/.*RSS every 30 s (MB): \([0-9 ]*\);.*/\1/p' "$out/memory.txt")
  first=$(echo "$series" | awk '{print $2}')
  last=$(echo "$series" | awk '{print $NF}')
  printf '%-46s %-26s %-30s %s\n' "status page RSS after ${MEMORY_MINUTES} min, full rate" "$last MB" "after 1 min: $first MB" "within 2 MB"
fi
