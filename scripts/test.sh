#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the main build,
# then the Qt-free core again under address and undefined-behaviour
# sanitizers together with a short, bounded fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"

CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DORQ_CORE_ONLY=ON -DORQ_SANITIZE=ON -DORQ_FUZZ=ON -DORQ_BENCH=OFF >/dev/null
cmake --build build-san -j "$JOBS"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== sanitizer build: core tests and fuzzing =="
ctest --test-dir build-san --output-on-failure --timeout 300 -j "$JOBS"
echo "== main build: all tests =="
ctest --test-dir build --output-on-failure --timeout 300 -j "$JOBS"
