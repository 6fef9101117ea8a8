#!/usr/bin/env bash
# Makes the zip a Windows user downloads: ostrand.exe (stripped), a README
# for Windows users (doc/windows-readme.txt) and the manual page as plain
# ASCII without hyphenation, both with Windows line ends. The zip is the same
# to the byte from every build of the same source: its entries are in a
# fixed order with fixed modes and the date of the release
# (debian/changelog), which the program's header carries too. Prints
# the zip's path.
#   windows-zip.sh PRESET NAME    e.g. windows-zip.sh windows x86_64
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1 name=$2
build=build/$preset
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target ostrand >/dev/null
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
released=$(dpkg-parsechangelog -STimestamp)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/ostrand"
# The stripped program's header carries the date of the release.
SOURCE_DATE_EPOCH=$released "$strip" -o "$stage/ostrand/ostrand.exe" \
  "$build/ostrand.exe"
sed 's/$/\r/' doc/windows-readme.txt >"$stage/ostrand/README.txt"
groff -t -man -Tascii -rHY=0 -rLL=78n -P-cbou "$build/ostrand.1" |
  sed 's/$/\r/' >"$stage/ostrand/ostrand.txt"
chmod 0755 "$stage/ostrand/ostrand.exe"
chmod 0644 "$stage/ostrand/README.txt" "$stage/ostrand/ostrand.txt"
touch -d "@$released" "$stage/ostrand"/*

zip="$PWD/$build/ostrand-windows-$name.zip"
rm -f "$zip"
(cd "$stage" && TZ=UTC zip -q -X -D "$zip" ostrand/README.txt \
  ostrand/ostrand.exe ostrand/ostrand.txt)
echo "$zip"
