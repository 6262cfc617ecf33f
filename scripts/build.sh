#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). `build.sh play`: only the game and
# what it loads; a build folder made this way leaves the tests and benchmarks out until
# `build.sh` (no argument) builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = play ]; then
    options=()
    # A fresh build folder for playing needs neither GoogleTest nor Google Benchmark.
    [ -f build/CMakeCache.txt ] || options=(-DQUORVEN_TESTS=OFF -DQUORVEN_BENCH=OFF)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
    cmake --build build -j"$(nproc)" --target quorven
else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEN_TESTS=ON \
        -DQUORVEN_BENCH=ON >/dev/null
    cmake --build build -j"$(nproc)"
fi
