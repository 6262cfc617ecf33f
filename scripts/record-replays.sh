#!/usr/bin/env bash
# Records the digests of the games in tests/replays/ again, for a change that is meant to alter
# the game (say why in the commit). Builds first; the replays' facts are still checked.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" -j6 --target quorven test_e2e
QUORVEN_RECORD_REPLAYS=1 "$build/tests/test_e2e" --gtest_filter='Recorded/ReplayTest.*'
git status --short tests/replays
