#!/usr/bin/env bash
# Installs what Quorven needs on Debian 12 (apt-get, with sudo when not root); packages already
# present are left alone. `install-deps.sh play`: only what building and playing the game needs;
# with no argument also what the tests, benchmarks and install checks need.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libtomlplusplus-dev)
if [ "${1:-}" != play ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils xdotool x11-apps
               imagemagick appstream desktop-file-utils man-db)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
