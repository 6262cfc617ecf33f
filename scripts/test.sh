#!/usr/bin/env bash
# Everything CI runs: installs what is missing, builds everything, runs the whole suite on a
# virtual display of its own (the window tests included), then the window and audio smoke tests,
# the web build's tests, the builds of users and packagers (scripts/build-variants.sh), the
# Debian package with lintian and, under CI, the installed package; it ends by naming each test
# that was skipped and why. The tests read no settings file of the user's and keep no window
# place of theirs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Our own builds carry no warning: warnings are errors in every build this script makes.
export QUORVEN_WERROR=ON
scripts/install-deps.sh
scripts/build.sh
work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
. scripts/virtual-display.sh
start_virtual_display "$work"
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" 2>&1 | tee "$work/ctest.log" || status=1
scripts/window-smoke.sh || status=1
AUDIO_SMOKE_SECONDS=${AUDIO_SMOKE_SECONDS:-20} scripts/audio-smoke.sh || status=1
scripts/web-test.sh || status=1
scripts/build-variants.sh || status=1
scripts/build-deb.sh || status=1
# Installing the package changes the system: only on CI's machine of its own, where it runs as
# root.
script_skipped=()
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    scripts/deb-test.sh || status=1
else
    script_skipped+=("deb-test: installs the package system-wide, so it runs under CI (CI=true, as root) only")
fi

# Each skipped test with its reason: the line GoogleTest prints after "Skipped", or a script's
# own "skipped: ..." line.
echo
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$work/ctest.log")
if [ -n "$skipped" ]; then
    echo "test: skipped tests:"
    for name in $skipped; do
        reason=$(awk -v name="$name" '
            / Testing: / { inside = ($3 == name) }
            inside && /: Skipped$/ { getline; print; exit }
            inside && /^skipped: / { print substr($0, 10); exit }
        ' build/Testing/Temporary/LastTest.log)
        echo "  $name: ${reason:-(no reason given)}"
    done
elif [ ${#script_skipped[@]} -eq 0 ]; then
    echo "test: no test was skipped"
fi
for line in "${script_skipped[@]}"; do echo "test: skipped $line"; done
# The suite's count in the plain form CI tools read: passed, failed, skipped.
awk '/tests passed, .* tests failed out of/ { total = $NF; failed = $4 }
     / \(Skipped\)$/ { skipped++ }
     END { if (total != "") printf "ctest: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' \
    "$work/ctest.log"
[ "$status" -eq 0 ] && echo "test: all passed" || echo "test: FAILED (see above)"
exit "$status"
