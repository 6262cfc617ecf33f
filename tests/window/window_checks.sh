# Sourced by the window's test scripts: counting faults, waiting on what the program shows, and
# where its window stands.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# until_true SECONDS COMMAND...: true once the command succeeds, tried every 20 ms.
until_true() {
    local tries=$(($1 * 50))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.02; done
    return 1
}
# find_window PID: sets `window` once the program's window is shown (it is made hidden, and
# shown with the game's picture).
find_window() {
    window=$(xdotool search --pid "$1" --name '^Quorven' 2>/dev/null | head -n 1)
    [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable'
}
# Where the display server has the window's inside, and its size: "X,Y WxH".
geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x "," y " " w "x" h }'
}
