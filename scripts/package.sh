#!/usr/bin/env bash
# Makes the Debian package: builds (in BUILD_DIR, default build) and runs
# CPack, which installs into a staging folder and computes the package's
# library dependencies from the binaries. The .deb lands in OUT_DIR
# (default: the build folder); its path is the last line printed.
#   scripts/package.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT_DIR=$(realpath -m "${1:-$BUILD_DIR}")
mkdir -p "$OUT_DIR"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
(cd "$BUILD_DIR" && cpack -G DEB -B "$OUT_DIR" >&2)
rm -rf "$OUT_DIR/_CPack_Packages"
ls -t "$OUT_DIR"/orq-station_*.deb | head -1
