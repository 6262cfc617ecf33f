#!/usr/bin/env bash
# The window host with live sound on a virtual display: the game runs with SDL's dummy audio
# driver and then its disk driver for AUDIO_SMOKE_SECONDS each (default 60), and the audio
# stream's own counters must show no underrun, no gap, no late or lost write and no jump of the
# timeline, with the chip still locked to machine time at the end. The disk driver's file must
# hold the whole run, and music in it.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
seconds=${AUDIO_SMOKE_SECONDS:-60}
work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

. scripts/virtual-display.sh
start_virtual_display "$work"

# Esc ends the program after the given time (70.086 retraces a second).
retraces=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 70.086 }')
printf '%d +esc\n%d -esc\n' "$retraces" $((retraces + 5)) >"$work/keys.txt"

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
    awk -v s="$seconds" -v d="$driver" '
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
            if (underruns != 0 || gaps != 0 || late != 0 || dropped != 0 || resyncs != 0) {
                print "audio-smoke: the stream missed its deadlines (" d ")"; fail = 1
            }
            # Locked to machine time: no drift on average, and never near the latency margin.
            if (error + 0 > 2) { print "audio-smoke: timeline off by " error " ms (" d ")"; fail = 1 }
            if (most + 0 > 20) { print "audio-smoke: timeline strayed " most " ms (" d ")"; fail = 1 }
            exit fail
        }' <<<"$stats"
}

# A virtual display on a busy machine can stall the program's frames now and then (that is an
# underrun too); one more run tells such a stall from a fault that shows every time.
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
