# Sourced by the smoke scripts: starts Xvfb on a free display number, exports DISPLAY, and sets
# `xvfb` to its process id for the caller's clean-up trap. $1 is the folder for its log; the
# program run there keeps its settings and window place in it too, never the user's.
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
    export XDG_CONFIG_HOME="$1/config" XDG_STATE_HOME="$1/state"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "no virtual display came up:"; cat "$1/xvfb.log"
    return 1
}
