#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb at 1280 x 1024 on a display number it chooses
# itself (so that tests side by side never meet), with openbox as its window manager when
# QUORVEN_TEST_WM=openbox, and settings and state folders of its own, never the user's. The
# server goes with the command. Exit 77 (skipped) without Xvfb, or without openbox when asked.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb"; exit 77; }
wm=${QUORVEN_TEST_WM:-none}
[ "$wm" = none ] || command -v "$wm" >/dev/null || { echo "skipped: no $wm"; exit 77; }
home=$(mktemp -d)
exec 3>"$home/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
server=$!
exec 3>&-
manager=""
trap 'kill $manager $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 200); do
    number=$(cat "$home/display")
    [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.02
done
[ -n "$number" ] || { echo "no virtual display came up:"; cat "$home/xvfb.log"; exit 1; }
export DISPLAY=":$number" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
if [ "$wm" != none ]; then
    "$wm" >"$home/wm.log" 2>&1 &
    manager=$!
    # The manager is running once it has claimed the screen (_NET_SUPPORTING_WM_CHECK).
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.02
    done
fi
"$@"
