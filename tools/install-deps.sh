#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks for one
# command, or for every command; does nothing when all is there. The
# package build's own build-dependencies are read from debian/control.
#   install-deps.sh [WHAT...]
#     program    building the program alone (make run)
#     PRESET     building a preset and running its tests (make test
#                PRESET=...): default, clang, asan, lto, fuzz, a Windows
#                preset, an architecture of arch/
#     all        every command (make deps, CI): the above for every preset,
#                and the lint, benchmarks, packages, zips, the release and
#                its checks, and reproducibility
# Installing takes root; without it, the missing packages are named and the
# script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(dpkg --print-architecture)

missing=()
build_deps=no
need() {  # need PACKAGE TEST...
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
}

program() {
  need cmake command -v cmake
  need ninja-build command -v ninja
  need g++ command -v g++
}
# The program and its tests, as the package build makes them: debian/control.
tests_checked=no
tests() {
  [ $tests_checked = no ] || return 0
  tests_checked=yes
  program
  need dpkg-dev command -v dpkg-checkbuilddeps
  dpkg-checkbuilddeps >/dev/null 2>&1 || build_deps=yes
}
clang() {
  need clang command -v clang++
  need libclang-rt-dev sh -c 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a'
}
# A Windows preset: its MinGW-w64 cross compiler, Wine to run what it
# builds (a program for another processor under Wine's half for it, from
# that Debian architecture), GoogleTest's sources to build the tests.
windows() {
  local arch triplet cpu
  arch=$(tools/arch find windows_preset "$1")
  triplet=$(tools/arch fact "$arch" windows_triplet)
  cpu=${triplet%%-*}
  need "g++-mingw-w64-${cpu//_/-}-posix" command -v "$triplet-g++-posix"
  need wine command -v wine
  need wine64 test -x /usr/lib/wine/wine64
  if [ "$arch" != "$host" ]; then
    need "wine32:$arch" test -e /usr/lib/wine/wine
    # Where the kernel runs none of its code, that half runs under
    # qemu-user from its static preloader.
    need "wine32-preloader:$arch" test -e /usr/lib/wine/wine-preloader.static
    need qemu-user command -v "$(tools/arch fact "$arch" qemu)"
  fi
  need googletest test -e /usr/src/googletest/CMakeLists.txt
}
# Another architecture: its cross compiler, and qemu-user to run what it
# builds.
cross() {
  local gnu_type
  gnu_type=$(tools/arch fact "$1" gnu_type)
  need "g++-${gnu_type//_/-}" command -v "$gnu_type-g++"
  need qemu-user command -v "$(tools/arch fact "$1" qemu)"
  need googletest test -e /usr/src/googletest/CMakeLists.txt
}
preset() {
  tests
  case $1 in
  default | lto) ;;
  clang | asan | fuzz) clang ;;
  *)
    if grep -qxF "$1" <<<"$(tools/arch windows)"; then
      windows "$1"
    elif grep -qxF "$1" <<<"$(tools/arch list)"; then
      [ "$1" = "$host" ] || cross "$1"
    else
      echo "install-deps: no preset $1" >&2
      exit 2
    fi
    ;;
  esac
}
all() {
  local name
  for name in default clang $(tools/arch windows) $(tools/arch list); do
    preset "$name"
  done
  need clang-tidy command -v clang-tidy
  need clang-format command -v clang-format
  need cppcheck command -v cppcheck
  need python3 command -v python3
  need shellcheck command -v shellcheck
  need libbenchmark-dev test -e /usr/include/benchmark/benchmark.h
  need valgrind command -v valgrind
  need strace command -v strace
  need time test -x /usr/bin/time
  need zip command -v zip
  need lintian command -v lintian
  need gdb-multiarch command -v gdb-multiarch
  need autopkgtest command -v autopkgtest
  need reprotest command -v reprotest
  need diffoscope-minimal command -v diffoscope
  # The release: its licences read by reuse, its zips unpacked, and each
  # Linux archive's program run alone in an empty root, under a qemu-user
  # that needs no library there either.
  need reuse command -v reuse
  need unzip command -v unzip
  for name in $(tools/arch cross); do
    need qemu-user-static command -v "$(tools/arch fact "$name" qemu)-static"
  done
}

[ $# -gt 0 ] || set -- all
for what in "$@"; do
  case $what in
  program | all) "$what" ;;
  *) preset "$what" ;;
  esac
done
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u | grep .)
[ ${#missing[@]} -gt 0 ] || [ $build_deps = yes ] || exit 0
what="${missing[*]}$([ $build_deps = no ] || echo " and what debian/control builds with")"
if [ "$(id -u)" != 0 ]; then
  echo "missing: $what; install as root with: sudo make deps" >&2
  exit 1
fi
echo "installing: $what"
# Packages of another architecture (Wine's other half) need it added.
for foreign in $(printf '%s\n' "${missing[@]}" | sed -n 's/^.*://p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qxF "$foreign" ||
    dpkg --add-architecture "$foreign"
done
apt-get update -qq
export DEBIAN_FRONTEND=noninteractive
if [ $build_deps = yes ]; then
  apt-get build-dep -y -qq "$PWD" >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
