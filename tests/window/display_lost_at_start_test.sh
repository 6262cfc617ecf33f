#!/usr/bin/env bash
# The display lost at moments of start-up, while the window opens (SDL and an OpenGL driver are
# connecting) and just after: each case runs on an X server of its own, killed that many
# milliseconds after the program starts. Every end is exit 1 (no window was made yet) or 4 (the
# window was made), with one line saying so, no temporary file left and every output in place;
# never a crash, never Xlib's own exit. Exit 77: skipped (no Xvfb).
set -uo pipefail
binary=${1:?the quorven binary}
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds from the program's start to the server's end. Those before the first picture
# fall inside the window's opening on any machine this runs on; the later ones after it.
moments=(0 5 10 15 20 25 30 35 40 50 60 80 100 150 250 400)
# The renderer SDL chooses (here OpenGL on a software rasteriser), and OpenGL asked for by name.
drivers=("" opengl)

# one MOMENT DRIVER: writes the case's outcome to its folder.
one() {
    local dir="$work/$1-${2:-default}"
    mkdir -p "$dir"
    exec 3>"$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    local server=$!
    exec 3>&-
    local number=""
    for _ in $(seq 100); do
        number=$(cat "$dir/display")
        [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    (cd "$dir" && exec env DISPLAY=":$number" SDL_AUDIODRIVER=dummy ${2:+SDL_RENDER_DRIVER=$2} \
        XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
        timeout -s KILL 20 "$binary" --trace t.jsonl --wav a.wav >out 2>err) &
    local game=$!
    sleep "$(awk -v m="$1" 'BEGIN { print m / 1000 }')"
    kill -KILL "$server"
    wait "$game"
    echo $? >"$dir/status"
    wait "$server" 2>/dev/null
}

for driver in "${drivers[@]}"; do
    # (bash's notes of the killed servers and crashed programs go nowhere: the outcome counts)
    for moment in "${moments[@]}"; do one "$moment" "$driver" 2>/dev/null & done
done
wait

failures=0
opening=0
for dir in "$work"/*/; do
    name=$(basename "$dir")
    status=$(cat "$dir/status")
    err=$(cat "$dir/err")
    case "$status:$err" in
        "1:quorven: lost the display before the window opened" | "4:quorven: lost the display" | \
            "1:quorven: no display to open a window on"*) ;;
        *) echo "FAIL: $name: exit $status, stderr: $err"; failures=$((failures + 1)); continue ;;
    esac
    left=$(cd "$dir" && ls -A | grep -c '\.quorven-')
    [ "$left" -eq 0 ] || { echo "FAIL: $name: temporary files left: $(ls -A "$dir")"; failures=$((failures + 1)); }
    wav=$(stat -c %s "$dir/a.wav" 2>/dev/null || echo 0)
    [ -f "$dir/t.jsonl" ] && [ "$wav" -ge 44 ] ||
        { echo "FAIL: $name: outputs not in place"; failures=$((failures + 1)); }
    # Lost before the first pass ran: the window was still opening.
    [ -s "$dir/t.jsonl" ] || opening=$((opening + 1))
done
echo "$opening of $(ls -d "$work"/*/ | wc -l) cases lost the display before the first pass"
[ "$opening" -ge 4 ] || { echo "FAIL: too few cases fell inside the window's opening"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "every loss of the display during start-up ended with one line and its outputs in place"
