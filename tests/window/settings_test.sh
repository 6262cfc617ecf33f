#!/usr/bin/env bash
# The window's settings and comforts, through the built program on a display (the test script
# runs it under its own Xvfb at 1280 x 1024): remapped keys, a bad settings line, volume 0, the
# focus pause, a 2 ms tap, a window that fits the desktop and comes back where it was left, the
# volume keys, integer scaling and a quiet start. Exit 77: skipped (no display or no xdotool).
set -uo pipefail
binary=${1:?the quorven binary}
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: no xdotool"; exit 77; }
work=$(mktemp -d)
games=()
trap 'for p in "${games[@]}"; do kill "$p" 2>/dev/null; done; kill "${other:-}" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# pass TEXT: says so when the checks since the last pass found nothing.
passed_before=0
pass() { [ "$failures" -eq "$passed_before" ] && echo "ok: $*"; passed_before=$failures; }

# start NAME ARGS...: runs the program in the background; sets `game` and `window`.
start() {
    local name=$1
    shift
    SDL_AUDIODRIVER=${AUDIO:-dummy} "$binary" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    game=$!
    games+=("$game")
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$game" --name '^Quorven' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { fail "$name: no window appeared"; cat "$work/$name.err"; return 1; }
    sleep 0.5
    focus "$window"
}
# No window manager runs: the pointer and the focus go to the window by hand.
focus() {
    xdotool mousemove --window "$1" 50 50
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
}
# finish NAME: Esc, then waits for the exit code; sets `status`.
finish() {
    focus "$window"
    xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
    status=124
    for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game" 2>/dev/null && kill "$game"
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || { fail "$1: exit code $status"; cat "$work/$1.err"; }
}
tap() { xdotool keydown "$1"; sleep "${2:-0.1}"; xdotool keyup "$1"; sleep 0.2; }

# Z fires and X activates the power-up; neither Ctrl key is fire any more.
cat >"$work/zx.toml" <<'TOML'
[keys]
fire = ["Z"]
power_up = ["x"]
TOML
if start zx --config "$work/zx.toml" --record "$work/zx.keys" --trace "$work/zx.jsonl"; then
    tap Control_L
    tap Control_R
    sleep 0.3
    grep -q '"state":1' "$work/zx.jsonl" && fail "zx: Ctrl started a game"
    tap z
    tap x
    finish zx
    grep -q '"state":1' "$work/zx.jsonl" || fail "zx: Z did not start a game"
    grep -q ' +ctrl$' "$work/zx.keys" || fail "zx: Z did not send the fire key"
    grep -q ' +alt$' "$work/zx.keys" || fail "zx: X did not send the power-up key"
    grep -q 'rctrl' "$work/zx.keys" && fail "zx: Right Ctrl still sends its code"
    [ "$(grep -c ' +ctrl$' "$work/zx.keys")" -eq 1 ] || fail "zx: Ctrl sent the fire key"
    [ -s "$work/zx.err" ] && fail "zx: warnings on a good file: $(cat "$work/zx.err")"
    pass "Z and X play fire and power-up"
fi

# A bad line is one warning naming the file, line and column; the game starts all the same.
cat >"$work/bad.toml" <<'TOML'
[audio]
volume = 250
[keys]
fire = ["Left Ctrl", "Hyperspace"]
TOML
if start bad --config "$work/bad.toml" --trace "$work/bad.jsonl"; then
    tap Control_L
    finish bad
    grep -qx "quorven: $work/bad.toml:2:10: audio.volume needs a whole number from 0 to 100: it keeps its default" "$work/bad.err" ||
        fail "bad: no warning for the volume: $(cat "$work/bad.err")"
    grep -q "^quorven: $work/bad.toml:4:22: unknown key name \"Hyperspace\" for fire" "$work/bad.err" ||
        fail "bad: no warning for the key name"
    [ "$(wc -l <"$work/bad.err")" -eq 2 ] || fail "bad: not one line a fault: $(cat "$work/bad.err")"
    grep -q '"state":1' "$work/bad.jsonl" || fail "bad: the game did not start with the default fire key"
    pass "a bad settings line warns and the game starts"
fi
echo 'not = toml = at all' >"$work/nottoml.toml"
if start nottoml --config "$work/nottoml.toml"; then
    finish nottoml
    [ "$(grep -c "^quorven: $work/nottoml.toml:1:[0-9]*: not a settings file" "$work/nottoml.err")" -eq 1 ] ||
        fail "nottoml: $(cat "$work/nottoml.err")"
    pass "a file that is not TOML is one warning"
fi
"$binary" --config "$work/missing.toml" --no-vga >/dev/null 2>"$work/missing.err"
[ $? -eq 2 ] && grep -q 'missing.toml' "$work/missing.err" || fail "--config naming no file is not exit 2"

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
pass "volume 0: $frames silent device frames, music in the --wav"

# Losing the focus for two seconds: machine time stands still, the title says so.
xlogo -geometry 200x200+1000+700 >/dev/null 2>&1 &
other=$!
for _ in $(seq 50); do
    otherwindow=$(xdotool search --name '^xlogo$' 2>/dev/null | tail -n 1 || true)
    [ -n "$otherwindow" ] && break
    sleep 0.1
done
printf '490 +esc\n491 -esc\n' >"$work/seven-seconds.keys"
begin=$(date +%s.%N)
if [ -n "${otherwindow:-}" ] && start focus --input "$work/seven-seconds.keys"; then
    sleep 1
    focus "$otherwindow"
    sleep 0.3
    title=$(xdotool getwindowname "$window")
    sleep 1.7
    focus "$window"
    wait "$game"
    status=$?
    elapsed=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - b }')
    [ "$status" -eq 0 ] || fail "focus: exit code $status"
    [[ "$title" == *paused* ]] || fail "focus: the title says \"$title\""
    # 490 retraces are 7.0 s of machine time; two seconds without focus come on top.
    awk -v t="$elapsed" 'BEGIN { exit !(t >= 8.8) }' || fail "focus: the run took only $elapsed s"
    pass "two seconds without focus: $elapsed s for 7 s of machine time, title \"$title\""
else
    fail "focus: no second window to give the focus to"
fi

# A tap of 2 ms on the title screen starts a game. (xdotool key waits half its delay between the
# press and the release: both reach the window between two retraces.)
if start tap --trace "$work/tap.jsonl" --record "$work/tap.keys"; then
    xdotool key --delay 2 Control_L
    sleep 0.5
    finish tap
    grep -q '"state":1' "$work/tap.jsonl" || fail "tap: a 2 ms tap did not start a game ($(cat "$work/tap.keys"))"
    awk '$2 == "+ctrl" { p = $1 } $2 == "-ctrl" { r = $1 } END { exit !(p && r == p + 1) }' "$work/tap.keys" ||
        fail "tap: the recording does not release the tap one retrace on: $(cat "$work/tap.keys")"
    pass "a 2 ms tap starts a game"
fi

# --scale 16 on 1280 x 1024 opens a window that fits, centred.
if start big --scale 16; then
    geometry=$(xdotool getwindowgeometry "$window")
    finish big
    grep -q 'Geometry: 1280x960' <<<"$geometry" || fail "big: $geometry"
    grep -q 'Position: 0,32' <<<"$geometry" || fail "big: not centred: $geometry"
    pass "--scale 16 fits the desktop at 1280 x 960"
fi

# The window comes back as it was left; the volume keys show in the title.
if start placed; then
    xdotool windowsize "$window" 800 600
    xdotool windowmove "$window" 40 50
    sleep 0.5
    tap F9
    title=$(xdotool getwindowname "$window")
    finish placed
    [ "$title" = "Quorven (volume 90 %)" ] || fail "volume: the title says \"$title\""
    if start placed-again; then
        geometry=$(xdotool getwindowgeometry "$window")
        finish placed-again
        grep -q 'Geometry: 800x600' <<<"$geometry" && grep -q 'Position: 40,50' <<<"$geometry" ||
            fail "placed: the window came back as $geometry"
    fi
    if start placed-scale --scale 1; then
        geometry=$(xdotool getwindowgeometry "$window")
        finish placed-scale
        grep -q 'Geometry: 320x240' <<<"$geometry" || fail "placed: --scale 1 opened $geometry"
    fi
    pass "the window's place is kept, the command line wins, F9 shows the volume"
fi

# Integer scaling at 960 x 720: 3 x 3 blocks, 60 black rows above and below.
printf '[window]\ninteger_scaling = true\n' >"$work/integer.toml"
if command -v import >/dev/null && start integer --config "$work/integer.toml"; then
    sleep 1
    import -window "$window" "$work/integer.png"
    finish integer
    top=$(convert "$work/integer.png" -crop 960x60+0+0 -format '%[fx:maxima]' info:)
    inside=$(convert "$work/integer.png" -crop 960x600+0+60 -format '%[fx:maxima]' info:)
    [ "$top" = 0 ] && [ "$inside" != 0 ] || fail "integer: top bar $top, picture $inside"
    pass "integer scaling leaves 60 black rows at 960 x 720"
fi

# No library's lines on stderr when no sound device opens: our one line only.
rm -f "$work/state/quorven/window.txt"
if AUDIO=alsa start quiet; then
    finish quiet
    grep -v '^quorven: ' "$work/quiet.err" && fail "quiet: other lines on stderr"
    pass "a quiet start ($(wc -l <"$work/quiet.err") line of our own)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all window settings checks passed"
