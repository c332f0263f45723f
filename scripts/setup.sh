#!/usr/bin/env bash
# Installs every Debian package the build, the station and the tests need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkgconf
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools qt6-svg-dev
  qt6-declarative-dev qt6-quick3d-dev qt6-shadertools-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-quick3d libgl1-mesa-dri
  libhidapi-dev libxlsxwriter-dev libqcustomplot-dev libqcustomplot2.1-qt6 libsdl2-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-videoio-dev
  xvfb xauth socat
  dpkg-dev file appstream desktop-file-utils procps time lintian help2man
  libelf-dev libfftw3-dev binutils-arm-none-eabi srecord qt6-translations-l10n
  fonts-wqy-microhei fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
