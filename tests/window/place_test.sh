#!/usr/bin/env bash
# The window comes back where it was left: the program opened, the window moved, resized, put
# partly off the desktop or made fullscreen, then closed; then opened and closed three times more,
# each time in the same visible place (its inside where the display server says it is, and the
# place kept), inside the desktop. Run on an X server of its own (tests/window/own_display.sh),
# with a window manager or without. Exit 77: skipped (no display or no xdotool).
#   place_test.sh CASE BINARY
set -uo pipefail
case=${1:?the case}
binary=${2:?the quorven binary}
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: no xdotool"; exit 77; }
work=$(mktemp -d)
trap 'kill "${game:-}" 2>/dev/null; rm -rf "$work"' EXIT
kept="$XDG_STATE_HOME/quorven/window.txt"
. "$(dirname "$0")/window_checks.sh"
# The place kept at the last exit: "X,Y WxH fullscreen".
keptPlace() { awk -F' = ' '{ v[$1] = $2 } END { print v["x"] "," v["y"] " " v["width"] "x" v["height"] " " v["fullscreen"] }' "$kept"; }
settled() { local now; now=$(geometry); [ "$now" = "$last" ] && return 0; last=$now; return 1; }

# run ACTION: opens the program, waits until its window stands still, does ACTION, closes it.
# Sets `place`: where the window stood before the action.
run() {
    SDL_AUDIODRIVER=dummy "$binary" >/dev/null 2>"$work/err" &
    game=$!
    window=""
    until_true 10 find_window "$game" || { fail "$case: no window appeared: $(cat "$work/err")"; return 1; }
    # A window manager frames it a moment after it shows, and the window is put back in place
    # then: wait until it stands still over several checks.
    last=""
    for _ in 1 2 3; do until_true 2 settled; sleep 0.1; done
    place=$(geometry)
    eval "$1"
    xdotool mousemove --window "$window" 50 50
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key --delay 40 Escape
    wait "$game"
    local status=$?
    [ "$status" -eq 0 ] || fail "$case: exit code $status: $(cat "$work/err")"
}

case $case in
moved) action='xdotool windowmove "$window" 100 80' ;;
resized) action='xdotool windowsize "$window" 800 600' ;;
offscreen) action='xdotool windowmove "$window" 1000 900' ;;
fullscreen) action='xdotool key --delay 40 F11; sleep 0.3; xdotool key --delay 40 F11' ;;
*) echo "no case $case"; exit 2 ;;
esac
focus_first() { xdotool mousemove --window "$window" 50 50; xdotool windowfocus --sync "$window" 2>/dev/null; }
run "focus_first; $action; sleep 0.3"
first=$(keptPlace)
echo "left at $first (${QUORVEN_TEST_WM:-no window manager})"
places=()
for n in 1 2 3; do
    run "true"
    places+=("$place")
    now=$(keptPlace)
    [ "${now% *}" = "${place}" ] || fail "$case: reopening $n kept $now but stood at $place"
done
echo "reopened at ${places[*]}"
[ "${places[0]}" = "${places[1]}" ] && [ "${places[1]}" = "${places[2]}" ] ||
    fail "$case: not the same place each time: ${places[*]}"
read -r x y w h < <(sed 's/[,x]/ /g' <<<"${places[0]}")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
    fail "$case: not inside the desktop: ${places[0]}"
case $case in
moved) [ "${first% *}" = "${places[0]}" ] || fail "moved: left at $first, back at ${places[0]}" ;;
resized) [ "${places[0]#* }" = "800x600" ] || fail "resized: back at ${places[0]}" ;;
fullscreen) [ "${places[0]#* }" = "960x720" ] || fail "fullscreen: the window's size became ${places[0]}" ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "ok: $case"
