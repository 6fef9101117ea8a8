#!/usr/bin/env bash
# Builds the Debian packages with Debian's own tools: the source package and
# the binary packages of the build machine (the test suite runs during that
# build), then the binary packages of each other architecture named, cross-
# built with the cross and nocheck profiles. The source is a copy of the
# working tree (every file git knows of, tracked or new) with the modes a
# fresh clone has whatever the umask, in build/packages/ostrand-VERSION; the
# .dsc, the source tarball, the .deb files (the program and its debug
# symbols), the .buildinfo and .changes files land in build/packages.
#   packages.sh [ARCH...]     e.g. packages.sh arm64
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/packages
version=$(dpkg-parsechangelog -SVersion)
source="$out/ostrand-$version"
rm -rf "$out"
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done |
  tar --null -T - -cf - | tar -xmf - -C "$source"
chmod -R u+rwX,go=rX "$source"

cd "$source"
log=../build.log
dpkg-buildpackage -us -uc >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
for arch in "$@"; do
  log=../build-$arch.log
  DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -B -a"$arch" \
    -Pcross,nocheck >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
done
cd ..
ls -1 ./*.dsc ./*.tar.* ./*.deb ./*.changes
