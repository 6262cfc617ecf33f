#!/usr/bin/env bash
# Builds the site and the Node.js program (scripts/build-web.sh) and runs their tests: the page in
# Debian's Chromium, headless, driven through puppeteer-core, and the Node.js build against the
# native one (built too). Installs Chromium and the test's npm packages when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh browser
scripts/build-web.sh
# The tests hold the page and the Node.js program up against the native program.
native=${NATIVE_BUILD:-$PWD/build}
cmake --build "$native" -j"$(nproc)" --target quorven
export QUORVEN_NATIVE="$native/quorven"
cd tests/web
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
# One file at a time: the clocked browser test keeps to the wall clock and wants the cores.
node --test --test-concurrency=1
