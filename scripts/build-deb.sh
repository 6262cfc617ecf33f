#!/usr/bin/env bash
# Builds the Debian package as a packager does (dpkg-buildpackage -b -us -uc, with the flags of
# dpkg-buildflags) from a copy of this tree's files (those git knows, and new ones it does not
# ignore) in build-deb/, and checks it with lintian, which must find no error and no warning.
# The package lands in build-deb/: quorven_VERSION_ARCH.deb. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

version=$(dpkg-parsechangelog -S Version)
source=build-deb/quorven-$version
rm -rf build-deb
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source"

# The build's own words go to build-deb/build.log, shown whole when it fails.
if ! (cd "$source" && DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)} \
        dpkg-buildpackage -b -us -uc) >build-deb/build.log 2>&1; then
    cat build-deb/build.log
    echo "build-deb: dpkg-buildpackage FAILED"
    exit 1
fi
changes=(build-deb/quorven_"$version"_*.changes)
echo "build-deb: lintian $(basename "${changes[0]}")"
lintian --fail-on error,warning --display-info "${changes[0]}"
echo "build-deb: built" build-deb/*.deb
