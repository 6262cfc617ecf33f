#!/usr/bin/env bash
# The window host on a virtual display: the window opens at 960 x 720, shows a picture, takes
# keys sent to it, and Esc ends the program with exit code 0. QUORVEN names the binary.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${QUORVEN:-build/quorven}
work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

. scripts/virtual-display.sh
start_virtual_display "$work"

SDL_AUDIODRIVER=dummy "$binary" --trace "$work/trace.jsonl" >"$work/out.log" 2>"$work/err.log" &
game=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Quorven$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "window-smoke: no window appeared"; cat "$work/err.log"; exit 1; }
sleep 1
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "960x720" ] || { echo "window-smoke: window is $geometry, not 960x720"; exit 1; }

import -window root "$work/screen.png"
colours=$(/usr/bin/identify -format '%k' "$work/screen.png")
[ "$colours" -gt 2 ] || { echo "window-smoke: the screen shows only $colours colours"; exit 1; }

# No window manager runs: give the window the focus and the pointer, then type through XTEST.
# (xdotool reads a bare number that is also a key name, such as 9, as that key: name them.)
xdotool mousemove --window "$window" 100 100
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.2
xdotool keydown 37; sleep 0.3; xdotool keyup 37
sleep 0.3
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
status=0
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then
    kill "$game"
    echo "window-smoke: Esc did not end the program"
    exit 1
fi
wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "window-smoke: exit code $status"; cat "$work/err.log"; exit 1; }
grep -q '"state":1' "$work/trace.jsonl" || { echo "window-smoke: Ctrl did not start a game"; exit 1; }
echo "window-smoke: passed (window $geometry, $colours colours, Ctrl and Esc taken)"

# The tests that need a display: a virtual game controller playing through the window host.
SDL_AUDIODRIVER=dummy build/tests/test_window
