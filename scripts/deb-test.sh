#!/usr/bin/env bash
# Installs the Debian package that scripts/build-deb.sh made (build-deb/quorven_*_ARCH.deb, or
# the file named) with `apt-get install ./FILE`, as a user does, and plays the installed game:
# --version names the package's version; a headless game writes the same trace, sound and
# screenshot as the test build (build/quorven, where there is one); the menu entry, the manual
# and the icons lie where desktops look for them; a short run in a window on a virtual display
# finds the installed window module and ends by itself. It changes the system it runs on (the
# package is removed again afterwards unless it was installed before), so it needs root, and
# scripts/test.sh runs it under CI only, on CI's machine of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "deb-test: installs a package system-wide: run it as root"
    exit 2
fi
arch=$(dpkg --print-architecture)
version=$(sed -n "1s/^quorven (\(.*\)) .*/\1/p" debian/changelog)
deb=${1:-build-deb/quorven_${version}_$arch.deb}
[ -f "$deb" ] || { echo "deb-test: no $deb: make it with scripts/build-deb.sh"; exit 2; }

installed_before=no
dpkg-query -W -f='${Status}' quorven 2>/dev/null | grep -q "install ok installed" && installed_before=yes
work=$(mktemp -d)
cleanup() {
    kill "${xvfb:-}" 2>/dev/null || true
    rm -rf "$work"
    if [ $installed_before = no ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quorven >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT

failures=0
check() {  # check WHAT COMMAND...: runs the command, says whether it held
    local what=$1
    shift
    if "$@" >"$work/check.log" 2>&1; then
        echo "deb-test: ok: $what"
    else
        echo "deb-test: FAILED: $what"
        sed 's/^/    /' "$work/check.log"
        failures=$((failures + 1))
    fi
}

# What a virtual display needs comes from the archive too, where it is missing.
missing=()
for p in xvfb xauth x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" \
    "${missing[@]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
echo "deb-test: installed $deb"

program=/usr/games/quorven
check "the menu finds the game on a user's PATH" \
    env PATH=/usr/local/bin:/usr/bin:/bin:/usr/games sh -c '[ "$(command -v quorven)" = /usr/games/quorven ]'
check "--version says $version" sh -c "[ \"\$($program --version)\" = 'quorven $version' ]"

keys=tests/replays/arsenal.keys
frames=16800
check "a headless game plays to its end" \
    "$program" --headless --frames $frames --input $keys --trace "$work/deb.jsonl" \
    --wav "$work/deb.wav" --screenshot "$frames:$work/deb.png"
if [ -x build/quorven ]; then
    build/quorven --headless --frames $frames --input $keys --trace "$work/test.jsonl" \
        --wav "$work/test.wav" --screenshot "$frames:$work/test.png"
    for output in jsonl wav png; do
        check "the headless game's .$output is the test build's" cmp "$work/test.$output" "$work/deb.$output"
    done
fi

check "the menu entry names the game and its icon" grep -qx "Exec=quorven" /usr/share/applications/quorven.desktop
check "the icon at every size" sh -c 'for s in 32x32 48x48 64x64 128x128 256x256; do
    [ -s /usr/share/icons/hicolor/$s/apps/quorven.png ] || exit 1; done
    [ -s /usr/share/icons/hicolor/scalable/apps/quorven.svg ]'
# The multiarch folder the package's libraries went to (dpkg-architecture is not on every system).
multiarch=$(dpkg -L quorven | sed -n 's|^/usr/lib/\([^/]*\)/quorven/quorven-window\.so$|\1|p')
check "the libretro core and its info file where Debian's RetroArch looks" \
    test -s "/usr/lib/$multiarch/libretro/quorven_libretro.so" -a \
    -s /usr/share/libretro/info/quorven_libretro.info
check "the AppStream metainfo" test -s /usr/share/metainfo/io.github.quorven.Quorven.metainfo.xml
check "the manual page" test -s /usr/share/man/man6/quorven.6.gz
if command -v man >/dev/null; then
    check "man quorven finds it" sh -c '[ "$(man -w quorven)" = /usr/share/man/man6/quorven.6.gz ]'
fi

. scripts/virtual-display.sh
start_virtual_display "$work"
check "a window run finds the installed window module and ends by itself" \
    sh -c "$program --frames 140 --screenshot 120:$work/window.png 2>$work/window.err; status=\$?;
           cat $work/window.err; [ \$status -eq 0 ] && [ -s $work/window.png ] &&
           ! grep -q 'window host' $work/window.err"

if [ $failures -eq 0 ]; then
    echo "deb-test: the installed package plays"
else
    echo "deb-test: $failures checks FAILED"
    exit 1
fi
