# Sourced by the smoke scripts: starts Xvfb on a free display number, exports DISPLAY, and sets
# `xvfb` to its process id for the caller's clean-up trap. $1 is the folder for its log.
# -noreset: an X server resets when its last client leaves, and a program that connects during
# the reset is refused; the tests open and close windows one after another.
start_virtual_display() {
    local number
    for number in $(seq 90 190); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    export DISPLAY=":$number"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "no virtual display came up:"; cat "$1/xvfb.log"
    return 1
}
