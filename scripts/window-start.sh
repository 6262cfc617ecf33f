#!/usr/bin/env bash
# How quickly the window comes up on a virtual display (no graphics card, as on machines without
# a graphics driver), and how much it takes: for WINDOW_START_RUNS runs (default 10), the time
# from the process's start to the first picture presented (the title screen), then the memory
# (resident set, at most) and threads of the process a second in. Prints the median and the
# range of each; run it on a quiet machine. The arguments go to the program (for example
# --scale 1); SDL_RENDER_DRIVER and the like from the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
runs=${WINDOW_START_RUNS:-10}
work=$(mktemp -d)
trap 'kill "${game:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
. scripts/virtual-display.sh
start_virtual_display "$work"
for run in $(seq "$runs"); do
    begin=$(date +%s.%N)
    QUORVEN_PRESENT_STATS=1 SDL_AUDIODRIVER=dummy "$binary" --frames 100 "$@" >/dev/null \
        2>"$work/err.log" &
    game=$!
    sleep 1
    memory=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
    threads=$(awk '/^Threads/ { print $2 }' "/proc/$game/status")
    wait "$game"
    first=$(sed -n 's/.*the first at \([0-9.]*\)$/\1/p' "$work/err.log")
    [ -n "$first" ] || { echo "window-start: no picture: $(cat "$work/err.log")"; exit 1; }
    awk -v b="$begin" -v f="$first" -v m="$memory" -v t="$threads" \
        'BEGIN { printf "%.1f %.1f %d\n", 1000 * (f - b), m / 1024, t }' >>"$work/runs.txt"
done
drawn=$(sed -n 's/.*drawn \([a-z ]*\)); .*/\1/p' "$work/err.log")
summary() {
    sort -n | awk -v what="$1" -v unit="$2" '{ v[NR] = $1 } END {
        printf "window-start: %s %.1f %s (median of %d; %.1f to %.1f)\n", what, v[int((NR + 1) / 2)], unit, NR, v[1], v[NR] }'
}
echo "window-start: drawn $drawn"
awk '{ print $1 }' "$work/runs.txt" | summary "first picture" "ms after the process started"
awk '{ print $2 }' "$work/runs.txt" | summary "memory" "MB resident at most"
awk '{ print $3 }' "$work/runs.txt" | summary "threads" "threads"
