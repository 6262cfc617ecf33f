#!/usr/bin/env bash
# Installs what Quorven needs on Debian 12 (apt-get, with sudo when not root); packages already
# present are left alone. The sets to install, any number of them (none: tests):
#   play     what building and playing the game needs
#   package  that, and what building and checking the Debian package needs
#   tests    all of that, and what the tests, benchmarks, install checks and the builds of
#            scripts/build-variants.sh (clang) need (the libretro core's tests run it in
#            RetroArch and read its recordings back with ffmpeg)
#   libretro the frontend's API header, to build the libretro core, and RetroArch to play it
#   web      emscripten and Node.js, for the browser and Node.js builds
#   browser  Chromium and a font, for the tests of the page
set -euo pipefail
game=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libtomlplusplus-dev)
package=(build-essential dpkg-dev debhelper lintian retroarch-dev)
packages=()
for set in "${@:-tests}"; do
    case $set in
        play) packages+=("${game[@]}") ;;
        package) packages+=("${game[@]}" "${package[@]}") ;;
        tests) packages+=("${game[@]}" "${package[@]}" libgtest-dev libgmock-dev libbenchmark-dev
                          xvfb xauth x11-utils xdotool x11-apps imagemagick appstream
                          desktop-file-utils man-db clang retroarch-dev retroarch ffmpeg openbox) ;;
        libretro) packages+=("${game[@]}" retroarch-dev retroarch) ;;
        web) packages+=(emscripten nodejs) ;;
        browser) packages+=(chromium fonts-liberation) ;;
        *) echo "install-deps: no set named $set (play, package, tests, libretro, web, browser)" >&2; exit 2 ;;
    esac
done
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
