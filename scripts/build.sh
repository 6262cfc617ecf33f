#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). `build.sh play`: only the game and
# what it loads; a build folder made this way leaves the tests and benchmarks out until
# `build.sh` (no argument) builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
# QUORVEN_WERROR=ON in the environment (scripts/test.sh) makes warnings errors; a build for playing
# never does, whatever the build folder was configured with before.
if [ "${1:-}" = play ]; then
    options=(-DQUORVEN_WERROR=OFF)
    # A fresh build folder for playing needs neither GoogleTest nor Google Benchmark.
    [ -f build/CMakeCache.txt ] || options+=(-DQUORVEN_TESTS=OFF -DQUORVEN_BENCH=OFF)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
    cmake --build build -j"$(nproc)" --target quorven
else
    options=()
    [ -n "${QUORVEN_WERROR:-}" ] && options=(-DQUORVEN_WERROR="$QUORVEN_WERROR")
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEN_TESTS=ON \
        -DQUORVEN_BENCH=ON "${options[@]}" >/dev/null
    cmake --build build -j"$(nproc)"
fi
