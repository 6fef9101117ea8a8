#!/usr/bin/env bash
# Makes the zip a Windows user downloads: ostrand.exe (stripped), the README
# and the manual page as text, all with Windows line ends where they are
# text. Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target ostrand >/dev/null
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/ostrand"
x86_64-w64-mingw32-strip -o "$stage/ostrand/ostrand.exe" "$build/ostrand.exe"
sed 's/$/\r/' README.md >"$stage/ostrand/README.txt"
MANWIDTH=78 man -l "$build/ostrand.1" 2>/dev/null | col -bx | sed 's/$/\r/' \
  >"$stage/ostrand/ostrand.txt"
zip="$PWD/$build/ostrand-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip ostrand)
echo "$zip"
