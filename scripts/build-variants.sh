#!/usr/bin/env bash
# Builds the game as users and packagers build it, the program alone each time, into
# build-variants/NAME: `gcc-release` (g++, Release), `clang-release` (clang++, Release) and `deb`
# (g++ with the flags of a Debian package build, from dpkg-buildflags). Each plays a busy
# recorded game headless (tests/replays/arsenal.keys: every power-up, a pause, wave ten) and must
# write the same trace, sound and screenshot, byte for byte, as the test build (build/quorven,
# made first when missing). Warnings are errors where QUORVEN_WERROR=ON says so (scripts/test.sh).
# `build-variants.sh NAME...` builds only those.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
werror=${QUORVEN_WERROR:-OFF}
[ -x build/quorven ] || cmake --build build -j"$jobs" --target quorven

keys=tests/replays/arsenal.keys
frames=16800
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
play() {  # play PROGRAM NAME: the game's outputs into $work/NAME.*
    "$1" --headless --frames "$frames" --input "$keys" --trace "$work/$2.jsonl" \
        --wav "$work/$2.wav" --screenshot "$frames:$work/$2.png"
}
play build/quorven test

configure() {  # configure NAME [CMAKE OPTIONS...]
    local name=$1
    shift
    cmake -S . -B "build-variants/$name" -G Ninja -DQUORVEN_TESTS=OFF -DQUORVEN_BENCH=OFF \
        -DQUORVEN_WERROR="$werror" "$@" >/dev/null
}

variants=("$@")
[ ${#variants[@]} -gt 0 ] || variants=(gcc-release clang-release deb)
status=0
for name in "${variants[@]}"; do
    start=$SECONDS
    case $name in
        gcc-release) configure "$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ ;;
        clang-release) configure "$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ ;;
        deb)
            # As debhelper configures a package build: no build type of CMake's own, the flags
            # from dpkg-buildflags with every hardening option.
            flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)
            (
                eval "$flags"
                configure "$name" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ \
                    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
                    -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS"
            )
            ;;
        *) echo "build-variants: unknown build $name (gcc-release, clang-release, deb)"; exit 2 ;;
    esac
    if ! cmake --build "build-variants/$name" -j"$jobs" --target quorven >"$work/$name.log" 2>&1; then
        cat "$work/$name.log"
        echo "build-variants: $name: FAILED to build"
        status=1
        continue
    fi
    play "build-variants/$name/quorven" "$name"
    same=yes
    for output in jsonl wav png; do
        cmp -s "$work/test.$output" "$work/$name.$output" || { same=no; echo "build-variants: $name: its .$output differs from the test build's"; }
    done
    if [ $same = yes ]; then
        echo "build-variants: $name: built and played the same game ($((SECONDS - start)) s)"
    else
        status=1
    fi
done
[ $status -eq 0 ] && echo "build-variants: all the same" || echo "build-variants: FAILED"
exit $status
