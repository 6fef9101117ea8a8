#!/usr/bin/env bash
# cmake --install puts the program and its manual page in place, the
# installed program is stripped and runs, and the page renders without a
# warning.
#   install_test.sh BUILD [EMULATOR...]   (EMULATOR runs a cross build)
set -euo pipefail
build=$1
shift
emulator=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
test -x "$prefix/bin/ostrand"
if readelf -S "$prefix/bin/ostrand" | grep -q '\.debug_\|\.symtab'; then
  echo "the installed program is not stripped"
  exit 1
fi
page="$prefix/share/man/man1/ostrand.1"
test -f "$page"
warnings=$(groff -man -t -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
MANPATH="$prefix/share/man" man -P cat ostrand | grep -q 'VARNEL_MEMORY_LIMIT'
# The dialogue's cells live until the process ends. A sanitizer build's leak
# check lets them be by their functions' names, which a stripped program no
# longer has; the program in the build folder is checked for leaks instead.
printf '1\n2\n3\n4\n5\n6\n7\n' |
  LSAN_OPTIONS=detect_leaks=0 "${emulator[@]}" "$prefix/bin/ostrand" |
  tail -n 1 | grep -qx 'This program has ended successfully.'
echo "installed and ran from $prefix"
