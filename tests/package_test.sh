#!/usr/bin/env bash
# Checks the Debian packages that tools/packages.sh built: lintian's verdict
# on every .changes (source and binaries: no error, no warning); for each
# architecture, the program package's fields, the program unpacked from it
# running a complete dialogue (under qemu-user when it is not this
# machine's), its manual page, its protections read from its headers, and
# gdb finding its symbols in the debug package; then, as root,
# autopkgtest's own tests of the installed package.
#   package_test.sh DIR      e.g. package_test.sh build/packages
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
input='5 8 3 -12 5 2147483647 -2147483648'
last='-2147483648        -12          3          5          5          8 2147483647'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tags=$(lintian "$dir"/*.changes 2>&1 | grep -v 'running with root privileges')
grep -q '^[EW]:' <<<"$tags" && fail "lintian: $tags"

for deb in "$dir"/ostrand_*.deb; do
  name=$(basename "$deb")
  arch=${name%.deb}
  arch=${arch##*_}
  info=$(dpkg-deb --info "$deb")
  for field in "Package: ostrand" "Architecture: $arch" "Section: utils" \
    "Priority: optional" "Maintainer: " "Description: "; do
    grep -q "^ $field" <<<"$info" || fail "$name: no '$field' field"
  done
  grep -q "^ Depends:" <<<"$info" && fail "$name: a static program depends on nothing"

  root="$work/$arch"
  dpkg-deb -x "$deb" "$root"
  debug="$dir/ostrand-dbgsym_${name#ostrand_}"
  [ -f "$debug" ] || fail "$name: no debug symbol package"
  dpkg-deb -x "$debug" "$root"
  program="$root/usr/bin/ostrand"

  cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
  run=("$program")
  if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    run=("qemu-$(sed 's/^powerpc64le$/ppc64le/; s/^i686$/i386/' <<<"$cpu")"
      "$program")
  fi
  out=$(printf '%s\n' $input | "${run[@]}")
  status=$?
  [ $status = 0 ] || fail "$name: the program ended with status $status"
  [ "$(tail -n 2 <<<"$out" | head -n 1)" = "$last" ] ||
    fail "$name: the last sorted line differs"
  [ "$(tail -n 1 <<<"$out")" = "This program has ended successfully." ] ||
    fail "$name: no closing line"
  zcat "$root/usr/share/man/man1/ostrand.1.gz" | grep -q '^\.TH OSTRAND 1' ||
    fail "$name: no manual page"

  # The installed program is stripped: its headers show its protections,
  # and gdb finds its names in the debug package.
  link=static
  # The processor's build settings: mipsel and mips64el share one file.
  grep -q '^set(OSTRAND_STATIC_PIE ON)' \
    "$here/../cmake/processor/${cpu/#mips*/mips}.cmake" && link=static-pie
  gnu_type=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  objdump=objdump
  [ "$arch" != "$(dpkg --print-architecture)" ] && objdump=$gnu_type-objdump
  "$here/hardening_test.sh" ELF "$program" "$objdump" "$link" - - \
    >"$work/hardening" ||
    { cat "$work/hardening"; fail "$name: protections"; }
  where=$(gdb-multiarch -batch -nx \
    -iex "set debug-file-directory $root/usr/lib/debug" \
    -ex 'info line main' "$program" 2>&1)
  grep -qE 'of "(\./)?main\.cc"' <<<"$where" ||
    fail "$name: gdb finds no symbols: $where"
  echo "$name: checked"
done

# autopkgtest's null runner installs the package on this machine.
if [ "$(id -u)" = 0 ]; then
  autopkgtest "$dir"/ostrand_*.dsc "$dir/ostrand_"*"_$(dpkg --print-architecture).deb" \
    -- null >"$work/autopkgtest.log" 2>&1 ||
    { cat "$work/autopkgtest.log"; fail "autopkgtest"; }
  grep -m1 -E '^dialogue +PASS' "$work/autopkgtest.log"
else
  echo "autopkgtest skipped: its null runner installs the package, as root"
fi
[ $failures = 0 ]
