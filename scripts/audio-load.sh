#!/usr/bin/env bash
# The live sound under load from other programs: the window host on a virtual display for
# AUDIO_LOAD_SECONDS (default 60), pinned to the cores AUDIO_LOAD_CORES (default 0,1) together
# with AUDIO_LOAD_BUSY (default 2) busy loops pinned to the same cores; prints the audio stream's
# counters (underruns, latency raises, timeline error). A measurement, not a test: it fails only
# when the program does. SDL_AUDIODRIVER picks the driver (default dummy); QUORVEN the binary.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
seconds=${AUDIO_LOAD_SECONDS:-60}
cores=${AUDIO_LOAD_CORES:-0,1}
busy=${AUDIO_LOAD_BUSY:-2}
work=$(mktemp -d)
loops=()
trap 'kill "${loops[@]}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

. scripts/virtual-display.sh
. scripts/esc-key-script.sh
start_virtual_display "$work"

for _ in $(seq "$busy"); do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    loops+=($!)
done
# A game played all along: Ctrl held from the title on, Esc at the end.
esc_key_script "$seconds" ctrl >"$work/keys.txt"
status=0
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} QUORVEN_AUDIO_STATS=1 \
    taskset -c "$cores" "$binary" --input "$work/keys.txt" >"$work/out.log" 2>"$work/err.log" ||
    status=$?
grep 'quorven: audio:' "$work/err.log" || cat "$work/err.log"
exit "$status"
