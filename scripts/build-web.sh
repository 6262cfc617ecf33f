#!/usr/bin/env bash
# Builds the game for the browser and for Node.js with Debian's emscripten:
#   build-web/site/          the static site (index.html and what it loads): serve it from any
#                            static web server, or open index.html straight from the disk;
#   build-web/quorven-node.js the headless command line under Node.js.
# Installs what is missing first. The data tables are made by the table generators of a native
# build (build/, or NATIVE_BUILD), which is configured and built as far as needed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=${NATIVE_BUILD:-$root/build}

scripts/install-deps.sh tests web
# emscripten's optimiser loads acorn from Debian's node_modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# A user without write access to the system cache gets a cache of their own.
if [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE=${EM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorven-emscripten}
fi

[ -f "$native/build.ninja" ] || cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j"$(nproc)" --target table_tools quorven_icons make_app_icon

emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVEN_NATIVE_BUILD="$native" ${QUORVEN_WERROR:+-DQUORVEN_WERROR="$QUORVEN_WERROR"} >/dev/null
cmake --build build-web/cmake -j"$(nproc)"

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/style.css web/page.js web/install.js web/manifest.webmanifest build-web/cmake/quorven.js "$site/"
cp "$native/dist/icons/32x32/quorven.png" "$site/favicon.png"
# The installed app's icons, drawn from the same art as the desktop's.
for size in 192 512; do "$native/dist/make_app_icon" "$size" "$site/icon-$size.png"; done
# The service worker names every file it keeps and a digest of them all: a new build is a new
# worker, which the browser installs on the next visit.
files=$(cd "$site" && ls | LC_ALL=C sort)
version=$(cd "$site" && cat $files | sha256sum | cut -c1-16)
list=$(printf '"%s", ' $files)
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/${list%, }/" web/sw.js >"$site/sw.js"
cp build-web/cmake/quorven-node.js build-web/quorven-node.js
echo "built $site ($(du -sb "$site" | cut -f1) bytes) and build-web/quorven-node.js"
