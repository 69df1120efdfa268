#!/usr/bin/env bash
# Builds the Debian package lockdesk_<version>_<arch>.deb (and its -dbgsym package) into OUT.
#   scripts/deb.sh OUT              from a Release build of its own (make deb)
#   scripts/deb.sh OUT BUILD        from the programs already built in BUILD (the package test)
# The package is made from a copy of the tracked files, so dpkg-buildpackage writes nothing into
# the checkout; the copy carries the working tree's changes, committed or not.
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
build=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(LockDesk VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
changelog=$(sed -n '1s/^lockdesk (\([^)]*\)).*/\1/p' "$root/debian/changelog")
if [ "$version" != "$changelog" ]; then
  echo "deb: CMakeLists.txt says version $version, debian/changelog says $changelog" >&2
  exit 1
fi
src="$out/lockdesk-$version"
rm -rf "$src"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
   [ -e "$f" ] && printf '%s\0' "$f"
 done | tar --null -T - -cf -) | tar -xf - -C "$src"
if [ -n "$build" ]; then
  build=$(cd "$build" && pwd)
  export LOCKDESK_BUILD="$build"
  # A package of a Debug build is for testing the package: no -dbgsym package beside it.
  export DEB_BUILD_OPTIONS="noautodbgsym ${DEB_BUILD_OPTIONS:-}"
fi
(cd "$src" && dpkg-buildpackage -b -uc -us --no-sign >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log" >&2
  echo "deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$src"
ls "$out"/lockdesk_"$version"_*.deb
