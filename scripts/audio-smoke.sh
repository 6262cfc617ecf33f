#!/usr/bin/env bash
# The window host with live sound on a virtual display: the game runs with SDL's dummy audio
# driver and then its disk driver for AUDIO_SMOKE_SECONDS each (default 60). The audio stream's
# own counters must show that it ran the whole time, lost no write and stayed locked to machine
# time; the disk driver's file must hold the whole run, and music in it.
#
# Whether every callback met its deadline (no underrun, gap or late write) says how well this
# machine schedules the program's threads, not whether the program is right: a loaded two-core
# box stalls a thread for 20 ms now and then. Those counters are always printed, and with
# AUDIO_SMOKE_STRICT=1 they must be zero too (use it on a quiet machine to check real-time work).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
seconds=${AUDIO_SMOKE_SECONDS:-60}
strict=${AUDIO_SMOKE_STRICT:-0}
work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

. scripts/virtual-display.sh
. scripts/esc-key-script.sh
start_virtual_display "$work"

# Esc ends the program after the given time.
esc_key_script "$seconds" >"$work/keys.txt"

# Runs the program with one driver and checks its counters; returns non-zero on a fault.
run_and_check() {
    local driver=$1 stats status=0
    SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE="$work/disk.raw" QUORVEN_AUDIO_STATS=1 \
        "$binary" --scale 1 --input "$work/keys.txt" >"$work/out-$driver.log" \
        2>"$work/err-$driver.log" || status=$?
    [ "$status" -eq 0 ] || { echo "audio-smoke: exit code $status ($driver)"; cat "$work/err-$driver.log"; return 1; }
    stats=$(grep 'quorven: audio:' "$work/err-$driver.log" || true)
    [ -n "$stats" ] || { echo "audio-smoke: no audio statistics ($driver)"; cat "$work/err-$driver.log"; return 1; }
    echo "audio-smoke: $stats"
    awk -v s="$seconds" -v d="$driver" -v strict="$strict" '
        {
            for (i = 1; i <= NF; ++i) {
                v = $i; gsub(/[;,]/, "", $(i + 1))
                if ($(i + 1) == "callbacks") callbacks = v
                if ($(i + 1) == "underruns") underruns = v
                if ($(i + 1) == "gaps") gaps = v
                if ($(i + 1) == "late") late = v
                if ($(i + 1) == "dropped") dropped = v
                if ($(i + 1) == "resyncs") resyncs = v
                if ($i == "error") { error = $(i + 1); sub(/-/, "", error) }
                if ($i == "average,") { most = $(i + 1) }
            }
        }
        END {
            fail = 0
            # 48000 / 256 callbacks a second; the dummy and disk drivers pace themselves roughly.
            if (callbacks < 0.8 * s * 187.5) { print "audio-smoke: only " callbacks " callbacks (" d ")"; fail = 1 }
            if (dropped != 0) { print "audio-smoke: " dropped " writes lost to a full queue (" d ")"; fail = 1 }
            # Locked to machine time: no drift on average (the latency margin is 34 ms).
            if (error + 0 > 10) { print "audio-smoke: timeline off by " error " ms on average (" d ")"; fail = 1 }
            if (strict == 1) {
                if (underruns != 0 || gaps != 0 || late != 0 || resyncs != 0) {
                    print "audio-smoke: the stream missed its deadlines (" d ")"; fail = 1
                }
                if (error + 0 > 2) { print "audio-smoke: timeline off by " error " ms (" d ")"; fail = 1 }
                if (most + 0 > 20) { print "audio-smoke: timeline strayed " most " ms (" d ")"; fail = 1 }
            }
            exit fail
        }' <<<"$stats"
}

# A virtual display on a busy machine can stall the program's frames now and then; one more run
# tells such a stall from a fault that shows every time.
for driver in dummy disk; do
    run_and_check "$driver" || { echo "audio-smoke: running again ($driver)"; run_and_check "$driver"; } || exit 1
done

# The disk driver wrote 32-bit float mono at 48 kHz: the whole run, and not silence.
bytes=$(stat -c %s "$work/disk.raw")
minimum=$(awk -v s="$seconds" 'BEGIN { printf "%d", 0.9 * s * 48000 * 4 }')
[ "$bytes" -ge "$minimum" ] || { echo "audio-smoke: disk output has $bytes bytes, under $minimum"; exit 1; }
loud=$(od -An -v -tf4 -w4 "$work/disk.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 0.05) n++ } END { print n + 0 }')
[ "$loud" -gt $((seconds * 1000)) ] || { echo "audio-smoke: the disk output is nearly silent"; exit 1; }
echo "audio-smoke: passed (dummy and disk drivers, $seconds s each, $bytes bytes of sound)"
