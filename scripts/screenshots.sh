#!/usr/bin/env bash
# Regenerates the README's screenshots: the station against its simulated
# board, in a virtual X server the size of a common laptop screen (1366 x
# 768). Every page in both languages, at the default and the smallest size,
# is checked for cut-off texts by the window-fit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export ORQ_BIN=$PWD/build/src/cli/orq
export ORQ_DATA_DIR=$(mktemp -d)
# The pictures are in Chinese (the texts as written) unless a shot says
# --language en.
export ORQ_LANGUAGE=zh
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
shoot() {
  local name=$1 page=$2 after=$3
  shift 3
  xvfb-run -a -s "-screen 0 1366x768x24" build/src/app/orq-station --demo \
    --screenshot "docs/screenshots/$name.png" --page "$page" --after "$after" "$@"
  echo "docs/screenshots/$name.png"
}
shoot status 飞控状态 6000
shoot status-en 飞控状态 6000 --language en
shoot settings-en 程序设置 4000 --language en
shoot wave 飞控波形 8000 --wave fc
shoot timed 定时波形 8000 --timed Ang.rol,Ang.pit,Ang.yaw
shoot settings 程序设置 4000
# The tuning page on the demo's tuned craft, refreshing by itself.
shoot tune 调参分析 16000 --set chk_auto=1
shoot tune-step 调参分析 16000 --set chk_auto=1 --set tabs=1
shoot pid 飞控设置 4000 --click btn_read_set
shoot firmware 固件升级 4000 --click btn_readinfo
shoot help 帮助信息 4000
shoot terminal 基本收发 4000
# A replay of a recorded stream at its pace, its controls above the status bar.
build/bench/make_capture resources/samples/sim-capture.bin "$ORQ_DATA_DIR/flight.orqcap" 1 64
xvfb-run -a -s "-screen 0 1366x768x24" build/src/app/orq-station --screenshot docs/screenshots/replay.png \
  --page 飞控状态 --after 5000 --set rdb_link_REPLAY=1 --set edt_replay_file="$ORQ_DATA_DIR/flight.orqcap" \
  --click RzStatusBar_bottom/btn_link
echo docs/screenshots/replay.png
# The simulator's user frame layout, as a user would have set it up.
cp resources/samples/RX2SET-sim.INI "$ORQ_DATA_DIR/RX2SET.INI"
shoot frames 高级收码 4000
shoot frames-en 高级收码 4000 --language en
shoot control 飞行控制 4000 --click sSlider_flycontrol
ORQ_DEMO_SIM_ARGS="--mavlink 2" shoot mavlink MavLink 4000 --click sSlider_mavlink
# The camera tool on its synthetic scene, without its own window over ours;
# the colour ranges that pick its green and blue discs.
ranges=""
for t in "1 70 100" "2 150 175"; do
  set -- $t
  ranges="$ranges --set AdvTrackBar_h$1_min=$2 --set AdvTrackBar_h$1_max=$3 --set AdvTrackBar_s$1_min=100"
  ranges="$ranges --set AdvTrackBar_v$1_min=100 --set sSlider_obj$1_by=1"
done
ORQ_CAM_ARGS="--synthetic --no-window" shoot cam CAM 6000 $ranges --click btn_open_cam
pkill -x orq-cam || true
# The flight logs every shot above left, sorted by their highest altitude.
shoot logs 飞行记录 3000
