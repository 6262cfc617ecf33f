#!/usr/bin/env bash
# The window's quick state and rewind, one case a run, through the built program on an X server
# of the case's own (tests/window/own_display.sh), driven by xdotool and waiting on the lines the
# program writes and the titles it shows. Exit 77: skipped (no display or no xdotool).
#   saveload  F2, on a while, F4, F2 again: the second state is the first gone on with no key
#             pressed, as a headless run from the first state saves it there; the captures end
#             at the load, complete while the game goes on
#   rewind    Backspace held goes back, let go the game goes on, and the recording of it replays
#             headless to the same state
#   rebound   [hotkeys] F5, F6 and R do it; F2 is a plain key again and reaches the game
#   quick_states_test.sh CASE BINARY
set -uo pipefail
case=${1:?the case}
binary=${2:?the quorven binary}
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: no xdotool"; exit 77; }
work=$(mktemp -d)
game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/window_checks.sh"
quick="$XDG_STATE_HOME/quorven/quick.state"

# start ARGS...: runs the program in the background and waits for its window; sets `game`,
# `window` and `err` (its standard error).
start() {
    err="$work/$case.err"
    SDL_AUDIODRIVER=dummy "$binary" "$@" >"$work/$case.out" 2>"$err" &
    game=$!
    until_true 10 find_window "$game" || { fail "no window appeared: $(cat "$err")"; return 1; }
    xdotool mousemove --window "$window" 50 50
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
# lines PATTERN N: the program has written N lines matching PATTERN.
lines() { [ "$(grep -cE "$1" "$err")" -ge "$2" ]; }
# retrace_of PATTERN [N]: waits for the Nth line matching PATTERN (the first by default) and
# prints the retrace it names ("... retrace R ...").
retrace_of() {
    until_true 10 lines "$1" "${2:-1}" || { fail "no line \"$1\": $(cat "$err")"; return 1; }
    grep -E "$1" "$err" | sed -n "${2:-1}p" | sed -E 's/.*retrace ([0-9]+).*/\1/'
}
titled() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Quorven ($1)" ]; }
title() { until_true 2 titled "$1" || fail "the title is \"$(xdotool getwindowname "$window")\", not \"Quorven ($1)\""; }
finish() {
    xdotool key --delay 40 Escape
    ended() { ! kill -0 "$game" 2>/dev/null; }
    until_true 10 ended || kill "$game"
    wait "$game"
    local status=$?
    game=""
    [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$err")"
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

case $case in
saveload)
    if start --trace "$work/t.jsonl" --wav "$work/w.wav" --vgm "$work/v.vgm" --opl-log "$work/o.log"; then
        hold Control_L 0.1
        sleep 1
        hold Up 0.3
        xdotool key F2
        saved=$(retrace_of 'saved the state at retrace')
        cp "$quick" "$work/first.state"
        title "state saved"
        hold Down 0.5
        xdotool key F4
        retrace_of "loaded the state at retrace $saved from $quick\$" >/dev/null
        ended=$(retrace_of 'the load at retrace [0-9]+ ended --trace, --wav, --vgm and --opl-log: complete to there')
        title "state loaded"
        # Complete while the game goes on: the trace to the pass of the load, the WAV's header
        # counting its samples, the VGM's end mark, the log's end line.
        [ "$(tail -n 1 "$work/t.jsonl" | sed -E 's/.*"retrace":([0-9]+).*/\1/')" = "$ended" ] ||
            fail "the trace does not end at the load's retrace $ended"
        [ "$(($(stat -c %s "$work/w.wav") - 44))" = "$(od -An -tu4 -j40 -N4 "$work/w.wav" | tr -d ' ')" ] ||
            fail "the WAV's header does not hold its size"
        [ "$(tail -c 1 "$work/v.vgm" | od -An -tx1 | tr -d ' ')" = 66 ] || fail "the VGM has no end"
        tail -n 1 "$work/o.log" | grep -qE '^end [0-9]+$' || fail "the log has no end line"
        sleep 0.5
        xdotool key F2
        later=$(retrace_of "saved the state at retrace" 2)
        cp "$quick" "$work/second.state"
        finish
        [ "$ended" -gt "$saved" ] && [ "$later" -ge "$saved" ] || fail "retraces $saved, $ended, $later"
        "$binary" --headless --load-state "$work/first.state" --frames $((later + 5)) \
            --save-state "$later:$work/headless.state" 2>>"$err" || fail "the headless run failed"
        cmp -s "$work/second.state" "$work/headless.state" ||
            fail "the game after F4 is not the saved game gone on"
    fi
    ;;
rewind)
    if start --record "$work/rewind.keys"; then
        hold Control_L 0.1
        sleep 0.5
        xdotool keydown Control_L
        hold Up 0.8
        hold Right 0.6
        xdotool keydown BackSpace
        title rewinding
        sleep 0.8
        xdotool keyup BackSpace
        until_true 10 lines 'went back from retrace [0-9]+ to retrace [0-9]+$' 1 || fail "no rewind: $(cat "$err")"
        line=$(grep -E 'went back from' "$err")
        from=$(sed -E 's/.*from retrace ([0-9]+) .*/\1/' <<<"$line")
        to=$(sed -E 's/.* to retrace ([0-9]+)$/\1/' <<<"$line")
        hold Down 0.6
        xdotool keyup Control_L
        sleep 0.3
        xdotool key F2
        end=$(retrace_of 'saved the state at retrace')
        finish
        # Most of a second held goes back more than 40 retraces, at two a picture.
        [ "$to" -lt $((from - 40)) ] && [ "$end" -gt "$to" ] || fail "from $from to $to, on to $end"
        "$binary" --headless --input "$work/rewind.keys" --save-state "$end:$work/replayed.state" \
            2>>"$err" || fail "the recording does not replay"
        cmp -s "$quick" "$work/replayed.state" || fail "the recording does not play the same game"
    fi
    ;;
rebound)
    printf '[hotkeys]\nsave_state = ["F5"]\nload_state = ["F6"]\nrewind = ["R"]\n' >"$work/hotkeys.toml"
    if start --config "$work/hotkeys.toml" --record "$work/rebound.keys"; then
        xdotool key --delay 40 F2
        sleep 0.3
        xdotool key F5
        saved=$(retrace_of 'saved the state at retrace')
        sleep 0.3
        xdotool key F6
        retrace_of "loaded the state at retrace $saved" >/dev/null
        hold r 0.5
        until_true 10 lines 'went back from retrace' 1 || fail "R does not rewind: $(cat "$err")"
        finish
        [ "$(grep -c 'saved the state' "$err")" -eq 1 ] || fail "F2 still saves"
        grep -qE '^[0-9]+ \+sc:3C$' "$work/rebound.keys" || fail "F2 did not reach the game"
        grep -q 'hotkeys.toml' "$err" && fail "warnings: $(cat "$err")"
    fi
    ;;
*)
    echo "no case $case"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || { echo "$case: $failures failures"; exit 1; }
echo "$case: passed"
