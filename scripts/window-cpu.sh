#!/usr/bin/env bash
# How much of a core the window host takes on a virtual display (Mesa's software OpenGL, as on
# machines without a graphics driver): the program's user and system time from /proc/PID/stat
# over WINDOW_CPU_SECONDS (default 20) on the title screen, after 5 s to settle, at the default
# 960 x 720 or as the arguments say (for example --scale 1). Prints one figure; run it a few
# times on a shared machine and take the median.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
seconds=${WINDOW_CPU_SECONDS:-20}
work=$(mktemp -d)
trap 'kill "${game:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
. scripts/virtual-display.sh
. scripts/esc-key-script.sh
start_virtual_display "$work"
esc_key_script $((seconds + 10)) >"$work/keys.txt"  # past the 5 s to settle and the measurement
SDL_AUDIODRIVER=dummy "$binary" --input "$work/keys.txt" "$@" >/dev/null 2>"$work/err.log" &
game=$!
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "window-cpu: %.1f %% of a core over %d s\n", 100 * t / hz / s, s }'
