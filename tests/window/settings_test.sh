#!/usr/bin/env bash
# The window's settings and comforts, one case a run, through the built program on an X server
# of the case's own (tests/window/own_display.sh: Xvfb at 1280 x 1024, openbox for the window
# manager cases). Each waits on what the program shows (its window, its title, its exit), not on
# fixed times, except where the case is about time. Exit 77: skipped (no display or no xdotool).
#   settings_test.sh CASE BINARY
set -uo pipefail
case=${1:?the case}
binary=${2:?the quorven binary}
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: no xdotool"; exit 77; }
work=$(mktemp -d)
games=()
trap 'for p in "${games[@]}"; do kill "$p" 2>/dev/null; done; kill "${other:-}" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/window_checks.sh"
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }

# start NAME ARGS...: runs the program in the background and waits for its window to show the
# game (the title is set once the picture is shown); sets `game` and `window`.
start() {
    local name=$1
    shift
    SDL_AUDIODRIVER=${AUDIO:-dummy} "$binary" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    game=$!
    games+=("$game")
    window=""
    until_true 10 find_window "$game" || { fail "$name: no window appeared"; cat "$work/$name.err"; return 1; }
    focus "$window"
}
# The pointer and the focus to the window by hand (there may be no window manager).
focus() {
    xdotool mousemove --window "$1" 50 50
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}
# finish NAME: Esc, then waits for the exit code; sets `status`.
finish() {
    focus "$window"
    xdotool key --delay 40 Escape
    ended() { ! kill -0 "$game" 2>/dev/null; }
    until_true 10 ended || kill "$game"
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || { fail "$1: exit code $status"; cat "$work/$1.err"; }
}
# A key held for 40 ms: across two retraces at least.
tap() { xdotool key --delay 40 "$1"; }
# traced FILE TEXT: the program has written a pass with TEXT.
traced() { grep -q "$2" "$1"; }
# A trace written as the game goes: to a pipe, read into a file.
live_trace() {
    mkfifo "$work/$1.pipe"
    cat "$work/$1.pipe" >"$work/$1.jsonl" &
}

case $case in
zx)
    # Z fires and X activates the power-up; neither Ctrl key is fire any more.
    printf '[keys]\nfire = ["Z"]\npower_up = ["x"]\n' >"$work/zx.toml"
    live_trace zx
    if start zx --config "$work/zx.toml" --record "$work/zx.keys" --trace "$work/zx.pipe"; then
        tap Control_L
        tap Control_R
        tap z
        until_true 5 traced "$work/zx.jsonl" '"state":1' || fail "zx: Z did not start a game"
        tap x
        finish zx
        grep -q ' +ctrl$' "$work/zx.keys" || fail "zx: Z did not send the fire key"
        grep -q ' +alt$' "$work/zx.keys" || fail "zx: X did not send the power-up key"
        grep -q 'rctrl' "$work/zx.keys" && fail "zx: Right Ctrl still sends its code"
        [ "$(grep -c ' +ctrl$' "$work/zx.keys")" -eq 1 ] || fail "zx: Ctrl sent the fire key: $(cat "$work/zx.keys")"
        [ -s "$work/zx.err" ] && fail "zx: warnings on a good file: $(cat "$work/zx.err")"
    fi
    ;;
bad)
    # A bad line is one warning naming the file, line and column; the game starts all the same.
    printf '[audio]\nvolume = 250\n[keys]\nfire = ["Left Ctrl", "Hyperspace"]\n' >"$work/bad.toml"
    live_trace bad
    if start bad --config "$work/bad.toml" --trace "$work/bad.pipe"; then
        tap Control_L
        until_true 5 traced "$work/bad.jsonl" '"state":1' ||
            fail "bad: the game did not start with the default fire key"
        finish bad
        grep -qx "quorven: $work/bad.toml:2:10: audio.volume needs a whole number from 0 to 100: it keeps its default" "$work/bad.err" ||
            fail "bad: no warning for the volume: $(cat "$work/bad.err")"
        grep -q "^quorven: $work/bad.toml:4:22: unknown key name \"Hyperspace\" for fire" "$work/bad.err" ||
            fail "bad: no warning for the key name"
        [ "$(wc -l <"$work/bad.err")" -eq 2 ] || fail "bad: not one line a fault: $(cat "$work/bad.err")"
    fi
    echo 'not = toml = at all' >"$work/nottoml.toml"
    if start nottoml --config "$work/nottoml.toml"; then
        finish nottoml
        [ "$(grep -c "^quorven: $work/nottoml.toml:1:[0-9]*: not a settings file" "$work/nottoml.err")" -eq 1 ] ||
            fail "nottoml: $(cat "$work/nottoml.err")"
    fi
    "$binary" --config "$work/missing.toml" --no-vga >/dev/null 2>"$work/missing.err"
    [ $? -eq 2 ] && grep -q 'missing.toml' "$work/missing.err" || fail "--config naming no file is not exit 2"
    ;;
silent)
    # Volume 0: the device hears silence while --wav still holds the music.
    printf '[audio]\nvolume = 0\n' >"$work/silent.toml"
    printf '420 +esc\n421 -esc\n' >"$work/six-seconds.keys"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/disk.raw" "$binary" --config "$work/silent.toml" \
        --input "$work/six-seconds.keys" --wav "$work/silent.wav" >/dev/null 2>"$work/silent.err"
    status=$?
    [ "$status" -eq 0 ] || fail "silent: exit code $status"
    device=$(od -An -v -tf4 -w4 "$work/disk.raw" | awk '$1 != 0 { n++ } END { print n + 0 }')
    frames=$(($(stat -c %s "$work/disk.raw") / 4))
    music=$(od -An -v -td2 -w2 -j44 "$work/silent.wav" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 1000) n++ } END { print n + 0 }')
    [ "$frames" -gt 100000 ] || fail "silent: the device stream holds only $frames frames"
    [ "$device" -eq 0 ] || fail "silent: $device device samples are not silent"
    [ "$music" -gt 10000 ] || fail "silent: the --wav capture is nearly silent"
    ;;
focus)
    # Losing the focus for two seconds: machine time stands still, the title says so.
    xlogo -geometry 200x200+1000+700 >/dev/null 2>&1 &
    other=$!
    find_other() { otherwindow=$(xdotool search --name '^xlogo$' 2>/dev/null | tail -n 1); [ -n "$otherwindow" ]; }
    until_true 5 find_other || fail "focus: no second window to give the focus to"
    printf '280 +esc\n281 -esc\n' >"$work/four-seconds.keys"
    begin=$(date +%s.%N)
    if [ -n "${otherwindow:-}" ] && start focus --input "$work/four-seconds.keys"; then
        focus "$otherwindow"
        until_true 2 title_is "Quorven (paused while the window has no focus)" ||
            fail "focus: the title says \"$(xdotool getwindowname "$window")\""
        sleep 2
        focus "$window"
        wait "$game"
        status=$?
        elapsed=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - b }')
        [ "$status" -eq 0 ] || fail "focus: exit code $status"
        # 280 retraces are 4.0 s of machine time; two seconds without focus come on top.
        awk -v t="$elapsed" 'BEGIN { exit !(t >= 5.9) }' || fail "focus: the run took only $elapsed s"
    fi
    ;;
tap)
    # A tap of 2 ms on the title screen starts a game. (xdotool key waits half its delay between
    # the press and the release: both reach the window between two retraces.)
    live_trace tap
    if start tap --trace "$work/tap.pipe" --record "$work/tap.keys"; then
        xdotool key --delay 2 Control_L
        until_true 5 traced "$work/tap.jsonl" '"state":1' || fail "tap: a 2 ms tap did not start a game"
        finish tap
        awk '$2 == "+ctrl" { p = $1 } $2 == "-ctrl" { r = $1 } END { exit !(p && r == p + 1) }' "$work/tap.keys" ||
            fail "tap: the recording does not release the tap one retrace on: $(cat "$work/tap.keys")"
    fi
    ;;
big)
    # --scale 16 on 1280 x 1024 opens a window that fits, centred.
    if start big --scale 16; then
        shape=$(geometry)
        finish big
        [ "$shape" = "0,32 1280x960" ] || fail "big: $shape, not 1280 x 960 at 0,32"
    fi
    ;;
volume)
    # F9 shows the volume in the title; the next run starts from it, and the settings file wins
    # once its volume has changed.
    if start volume; then
        tap F9
        until_true 2 title_is "Quorven (volume 90 %)" || fail "volume: the title says \"$(xdotool getwindowname "$window")\""
        finish volume
    fi
    if start volume-again; then
        tap F9
        until_true 2 title_is "Quorven (volume 80 %)" || fail "volume: not kept: \"$(xdotool getwindowname "$window")\""
        finish volume-again
    fi
    printf '[audio]\nvolume = 50\n' >"$work/half.toml"
    if start volume-file --config "$work/half.toml"; then
        tap F10
        until_true 2 title_is "Quorven (volume 60 %)" || fail "volume: the changed file lost: \"$(xdotool getwindowname "$window")\""
        finish volume-file
    fi
    ;;
scale)
    # The command line's --scale wins over the kept place.
    if start placed; then
        xdotool windowsize "$window" 800 600
        finish placed
    fi
    if start placed-scale --scale 1; then
        shape=$(geometry)
        finish placed-scale
        [ "${shape#* }" = "320x240" ] || fail "scale: --scale 1 opened $shape"
    fi
    ;;
integer)
    # Integer scaling at 960 x 720: 3 x 3 blocks, 60 black rows above and below.
    printf '[window]\ninteger_scaling = true\n' >"$work/integer.toml"
    live_trace integer
    if command -v import >/dev/null && start integer --config "$work/integer.toml" --trace "$work/integer.pipe"; then
        # The title screen is drawn some passes in.
        until_true 5 traced "$work/integer.jsonl" '"retrace":70,' || fail "integer: the game did not run"
        import -window "$window" "$work/integer.png"
        finish integer
        top=$(convert "$work/integer.png" -crop 960x60+0+0 -format '%[fx:maxima]' info:)
        inside=$(convert "$work/integer.png" -crop 960x600+0+60 -format '%[fx:maxima]' info:)
        [ "$top" = 0 ] && [ "$inside" != 0 ] || fail "integer: top bar $top, picture $inside"
    fi
    ;;
quiet)
    # No library's lines on stderr when no sound device opens: our one line only.
    if AUDIO=alsa start quiet; then
        finish quiet
        grep -v '^quorven: ' "$work/quiet.err" && fail "quiet: other lines on stderr"
    fi
    ;;
presentation)
    # vsync presents only the pictures a display refresh shows (an unknown rate taken as 60 Hz):
    # 360 of 420; exact and auto (exact on a display that reports no rate) all 420.
    # The three side by side, none standing still while another has the focus.
    printf '[window]\npause_when_unfocused = false\n' >"$work/unpaused.toml"
    for mode in vsync exact auto; do
        QUORVEN_PRESENT_STATS=1 SDL_AUDIODRIVER=dummy "$binary" --frames 420 --presentation "$mode" \
            --config "$work/unpaused.toml" >/dev/null 2>"$work/$mode.err" &
    done
    wait
    for mode in vsync exact auto; do
        expected=420
        [ "$mode" = vsync ] && expected=360
        grep -q "^quorven: presented $expected of 420 retraces" "$work/$mode.err" ||
            fail "presentation $mode: $(cat "$work/$mode.err")"
    done
    ;;
*)
    echo "no case $case"
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "ok: $case"
