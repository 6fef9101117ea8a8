#!/usr/bin/env bash
# Checks the Debian packages that make-deb.sh built: their fields, lintian's
# verdict (no error, no warning), and that the program unpacked from each
# runs a complete dialogue, the arm64 one under qemu-user.
#   package_test.sh DEB...
set -uo pipefail
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
input='5 8 3 -12 5 2147483647 -2147483648'
last='-2147483648        -12          3          5          5          8 2147483647'

for deb in "$@"; do
  name=$(basename "$deb")
  arch=${name%.deb}
  arch=${arch##*_}
  info=$(dpkg-deb --info "$deb")
  for field in "Package: ostrand" "Architecture: $arch" "Section: utils" \
    "Priority: optional" "Maintainer: " "Description: "; do
    grep -q "^ $field" <<<"$info" || fail "$name: no '$field' field"
  done
  grep -q "^ Depends:" <<<"$info" && fail "$name: a static program depends on nothing"

  tags=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges')
  grep -q '^[EW]:' <<<"$tags" && fail "$name: lintian: $tags"

  root=$(mktemp -d)
  dpkg-deb -x "$deb" "$root"
  case $arch in
  arm64) run=(qemu-aarch64 "$root/usr/bin/ostrand") ;;
  *) run=("$root/usr/bin/ostrand") ;;
  esac
  out=$(printf '%s\n' $input | "${run[@]}")
  status=$?
  [ $status = 0 ] || fail "$name: the program ended with status $status"
  [ "$(tail -n 2 <<<"$out" | head -n 1)" = "$last" ] ||
    fail "$name: the last sorted line differs"
  [ "$(tail -n 1 <<<"$out")" = "This program has ended successfully." ] ||
    fail "$name: no closing line"
  zcat "$root/usr/share/man/man1/ostrand.1.gz" | grep -q '^\.TH OSTRAND 1' ||
    fail "$name: no manual page"
  rm -rf "$root"
  echo "$name: checked"
done
[ $failures = 0 ]
