#!/usr/bin/env bash
# Checks the Debian packages that tools/packages.sh built.
#   package_test.sh DIR ARCH BUILD_TREE [--no-dialogue]
#     the packages of ARCH in DIR: the program package's fields; the
#     program unpacked from it (under qemu-user when ARCH is not this
#     machine's) running every dialogue case (unless --no-dialogue: the
#     caller runs them on the same program) and reading input files of 2
#     and 3 GiB as regular files; its manual page; its protections, those
#     its processor's folder in arch/ names, read from its headers and from
#     the objects in BUILD_TREE (the package build's, relative to DIR's
#     ostrand-VERSION) that it was linked from; the hardening flags of every
#     command in its build log (DIR/build-ARCH.log), read by blhc; gdb
#     finding its symbols and source lines in the debug package
#   package_test.sh DIR
#     every package in DIR: lintian on each .changes finds nothing, not
#     even with -I --pedantic; then, as root, autopkgtest's own tests of the installed
#     package, after which the package is removed again; skipped when an
#     ostrand package is installed already, which it would replace
set -uo pipefail
# shellcheck source=tests/checking.sh
source "$(dirname "$0")/checking.sh"
dir=$(cd "$1" && pwd)
host=$(dpkg --print-architecture) || fail "dpkg --print-architecture failed"
host_deb=$(deb "$host")

# The package follows the newest Debian policy; a lintian older than that
# policy (Debian 12's knows up to 4.6.2) says only that it cannot judge it,
# which is no finding.
every_package() {
  local tags
  tags=$(lintian -I --pedantic --suppress-tags newer-standards-version \
    "$dir"/*.changes 2>&1 | grep -v 'running with root privileges')
  grep -q '^[A-Z]: ' <<<"$tags" && fail "lintian: $tags"
  echo "lintian -I --pedantic: nothing"
  if [ ! -f "$dir/$host_deb" ]; then
    echo "autopkgtest skipped: no package of this machine's architecture" \
      "was built, which its null runner would install"
  elif [ "$EUID" != 0 ]; then
    echo "autopkgtest skipped: its null runner installs the package, as root"
  elif dpkg-query -W -f='${Status}' ostrand 2>/dev/null | grep -q installed; then
    echo "autopkgtest skipped: ostrand is installed on this machine, and" \
      "autopkgtest would replace it"
  else
    # The null runner installs the package on this machine.
    autopkgtest "$dir/${source_files[0]}" "$dir/$host_deb" \
      -- null >"$work/autopkgtest.log" 2>&1 ||
      { cat "$work/autopkgtest.log"; fail "autopkgtest"; }
    grep -m1 -E '^dialogue +PASS' "$work/autopkgtest.log"
    dpkg --purge ostrand >/dev/null || fail "ostrand could not be removed"
  fi
}

one_architecture() {
  local arch=$1 tree=$2 deb debug info field program run=() static
  local not_run
  deb=$dir/$(deb "$arch")
  debug=$dir/$(dbgsym "$arch")
  [ -f "$deb" ] || { fail "no $deb"; return; }
  [ -f "$debug" ] || fail "no debug symbol package for $arch"
  info=$(dpkg-deb --info "$deb")
  static=$(tools_arch fact "$arch" static) ||
    fail "tools/arch fact $arch static failed"
  for field in "Package: ostrand" "Architecture: $arch" "Section: utils" \
    "Priority: optional" "Maintainer: " "Description: " \
    "$([ "$static" = no ] || echo "Built-Using: ")"; do
    grep -q "^ $field" <<<"$info" || fail "$arch: no '$field' field"
  done
  if [ "$static" = yes ] && grep -q "^ Depends:" <<<"$info"; then
    fail "$arch: a static program depends on nothing"
  fi

  dpkg-deb -x "$deb" "$work/root"
  dpkg-deb -x "$debug" "$work/root"
  program=$work/root/usr/bin/ostrand
  # Under qemu-user where the processor is not this machine's, with the
  # processor's C library where the program is linked dynamically.
  if [ "$arch" != "$host" ]; then
    run=("$(tools_arch fact "$arch" qemu)")
    [ "$static" = yes ] ||
      run+=(-L "/usr/$(tools_arch fact "$arch" gnu_type)")
  fi
  run+=("$program")

  not_run=''
  [ "$arch" = "$host" ] || not_run=$(emulator_refuses "$arch")
  if [ -n "$not_run" ]; then
    echo "$arch: not run: $not_run"
  else
    if [ "$dialogue" = yes ]; then
      "$here/cases/run.sh" "${run[@]}" || fail "$arch: dialogue cases"
    fi
    large_files "$arch" "${run[@]}"
  fi
  zcat "$work/root/usr/share/man/man1/ostrand.1.gz" | grep -q '^\.TH OSTRAND 1' ||
    fail "$arch: no manual page"
  grep -q "Permission is hereby granted" \
    "$work/root/usr/share/doc/ostrand/copyright" || fail "$arch: no licence"

  if [ "$static" = no ]; then
    echo "$arch: linked dynamically; its protections are proven by make" \
      "test PRESET=$arch's build"
  else
    protections "$arch" "$program" "$dir/ostrand-$version/$tree"
  fi
  # Every compile and link command of the package build carries the
  # flags dpkg-buildflags gives it: blhc reads the build's log.
  # shellcheck disable=SC2312 # cat only shows blhc's findings
  blhc --arch="$arch" "$dir/build-$arch.log" >"$work/blhc" 2>&1 ||
    fail "$arch: blhc: $(cat "$work/blhc")"
  symbols "$arch" "$program" "$work/root" "$dir/ostrand-$version"
}

tools_arch() { "$root/tools/arch" "$@"; }

# emulator_refuses ARCH: why qemu-user cannot run ARCH's programs here, as
# its folder says (not_run) or as the emulator shows, asked as a cross
# build's configure asks it: cmake/emulator_probe.c, linked statically, run
# for at most a minute. Nothing where it runs them.
emulator_refuses() {
  local reason gnu_type qemu said status=0
  reason=$(tools_arch fact "$1" not_run) || { echo "its facts do not read"; return; }
  [ -z "$reason" ] || { echo "$reason"; return; }
  if ! gnu_type=$(tools_arch fact "$1" gnu_type) ||
    ! qemu=$(tools_arch fact "$1" qemu); then
    echo "its facts do not read"
    return
  fi
  "$gnu_type-gcc" -static "$root/cmake/emulator_probe.c" -lm -o "$work/probe" ||
    { echo "cmake/emulator_probe.c does not build"; return; }
  said=$(timeout 60 "$qemu" "$work/probe" 2>&1) || status=$?
  if [ "$status" != 0 ] || [ "$said" != runs ]; then
    echo "$qemu here runs no program of the processor (status $status: $said)"
  fi
}

# large_files ARCH PROGRAM...: input files of 2 and 3 GiB (sparse) are
# regular files: the page mark after the malformed first line is skipped.
large_files() {
  local arch=$1 size
  shift
  printf 'x\n\f1\n2\n3\n4\n5\n6\n7\n' >"$work/large"
  for size in 2G 3G; do
    truncate -s "$size" "$work/large"
    if ! "$@" <"$work/large" >"$work/large.out" 2>&1 ||
      ! tail -n 1 "$work/large.out" |
      grep -qxF "This program has ended successfully."; then
      # shellcheck disable=SC2312 # tail only shows the failure
      fail "$arch: an input file of $size: $(tail -n 2 "$work/large.out")"
    fi
  done
  rm -f "$work/large"
}

# protections ARCH PROGRAM TREE: what the processor's folder says a
# statically linked program has, from its headers and from its objects and
# compile commands in TREE.
protections() {
  local arch=$1 program=$2 tree=$3 objdump=objdump objects=() cxx=g++ flags
  if [ "$arch" != "$host" ]; then
    cxx=$(tools_arch fact "$arch" gnu_type)
    objdump=$cxx-objdump cxx=$cxx-g++
  fi
  if ! find "$tree" -name '*.o' -path '*/CMakeFiles/*' \
    \( -path '*/ostrand.dir/*' -o -path '*/frame.dir/*' \
    -o -path '*/dialogue.dir/*' -o -path '*/textio.dir/*' \
    -o -path '*/core.dir/*' \) | sort >"$work/objects"; then
    fail "$arch: the objects in $tree could not be listed"
  elif [ ! -s "$work/objects" ]; then
    fail "$arch: no objects in $tree"
  fi
  mapfile -t objects <"$work/objects"
  # The compiler with the flags that chose the C library it linked.
  flags=$(cat "$tree/runtime-flags") || fail "$arch: no runtime-flags in $tree"
  "$here/hardening_test.sh" --compiler "$cxx $flags" ELF "$program" \
    "$objdump" "$arch" "${objects[@]}" || fail "$arch: protections"
}

# symbols ARCH PROGRAM ROOT SOURCE: gdb finds the program's names in the
# debug package unpacked in ROOT, and its source lines in the source tree
# SOURCE (as the README tells a user to do with the source package).
symbols() {
  local where
  where=$(gdb-multiarch -batch -nx \
    -iex "set debug-file-directory $3/usr/lib/debug" -ex "directory $4" \
    -ex 'info line main' -ex 'list main' "$2" 2>&1)
  grep -qE 'of "(\./)?main\.cc"' <<<"$where" ||
    fail "$1: gdb finds no symbols: $where"
  grep -q 'run_main' <<<"$where" || fail "$1: gdb lists no source: $where"
}

if [ $# = 1 ]; then
  every_package
  [ $failures = 0 ]
else
  dialogue=yes
  [ "${4-}" != --no-dialogue ] || dialogue=no
  one_architecture "$2" "$3"
  checked "$2"
fi
