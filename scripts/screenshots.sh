#!/usr/bin/env bash
# Regenerates the README's screenshots: the station against its simulated
# board, in a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
export ORQ_BIN=$PWD/build/src/cli/orq
export ORQ_DATA_DIR=$(mktemp -d)
trap 'rm -rf "$ORQ_DATA_DIR"' EXIT
shoot() {
  xvfb-run -a -s "-screen 0 1280x800x24" build/src/app/orq-station --demo \
    --screenshot "docs/screenshots/$1.png" --page "$2" --after "${3:-4000}"
  echo "docs/screenshots/$1.png"
}
shoot status 飞控状态 6000
shoot settings 程序设置
shoot help 帮助信息
