# Sourced by the scripts that run the window for a while: `esc_key_script SECONDS [KEY]` prints a
# key script that presses Esc after SECONDS (70.086 retraces a second) and lets it go 5 retraces
# later; with KEY (a key-script name such as ctrl), that key is held from retrace 100 until Esc.
esc_key_script() {
    local retraces
    retraces=$(awk -v s="$1" 'BEGIN { printf "%d", s * 70.086 }')
    [ -n "${2:-}" ] && printf '100 +%s\n%d -%s\n' "$2" "$retraces" "$2"
    printf '%d +esc\n%d -esc\n' "$retraces" $((retraces + 5))
}
