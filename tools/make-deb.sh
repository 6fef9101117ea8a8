#!/usr/bin/env bash
# Builds the Debian package of one Linux build: ostrand_VERSION_ARCH.deb in
# build/packages, from the program and manual page that `cmake --install`
# puts in place (stripped), a copyright file and a changelog. The program is
# linked statically, so the package depends on nothing.
#   make-deb.sh PRESET ARCH     e.g. make-deb.sh default amd64
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1 arch=$2
build=build/$preset
version=$(sed -n 's/^project(ostrand VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/packages
mkdir -p "$out"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target ostrand >/dev/null
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
man="$root/usr/share/man/man1/ostrand.1"
gzip -9n "$man"
doc="$root/usr/share/doc/ostrand"
mkdir -p "$doc" "$root/usr/share/lintian/overrides" "$root/DEBIAN"
cp packaging/copyright "$doc/copyright"
# The newest entry carries the project's version.
sed "1s/@VERSION@/$version/" packaging/changelog | gzip -9n >"$doc/changelog.gz"
cp packaging/lintian-overrides "$root/usr/share/lintian/overrides/ostrand"
# What a program needs at run time only; the compiler's notes go.
case $arch in
arm64) strip=aarch64-linux-gnu-strip ;;
*) strip=strip ;;
esac
"$strip" --remove-section=.comment "$root/usr/bin/ostrand"
chmod -R u=rwX,go=rX "$root"
chmod 0755 "$root/usr/bin/ostrand"

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
  packaging/control >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$out/ostrand_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
