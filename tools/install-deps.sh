#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks: the
# package build's own build-dependencies, read from debian/control, and
# what the tests, the lint, the fuzzing, the benchmarks, the packages' checks
# and the Windows and cross builds need beyond them. Does nothing when all
# is there.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
need() {  # need PACKAGE TEST...
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
}
need dpkg-dev command -v dpkg-checkbuilddeps
need clang command -v clang++
need clang-tidy command -v clang-tidy
need clang-format command -v clang-format
need libclang-rt-dev sh -c 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a'
need cppcheck command -v cppcheck
need shellcheck command -v shellcheck
need libbenchmark-dev test -e /usr/include/benchmark/benchmark.h
need valgrind command -v valgrind
need strace command -v strace
need time test -x /usr/bin/time
# Windows: the cross compilers, Wine to run what they build (its 32-bit
# half from the i386 architecture, with the preloader that runs it under
# qemu-user where the machine runs no 32-bit code), GoogleTest's sources to
# build the tests with them.
need g++-mingw-w64-x86-64-posix command -v x86_64-w64-mingw32-g++-posix
need g++-mingw-w64-i686-posix command -v i686-w64-mingw32-g++-posix
need wine command -v wine
need wine64 test -x /usr/lib/wine/wine64
need wine32:i386 test -e /usr/lib/wine/wine
need wine32-preloader:i386 test -e /usr/lib/wine/wine-preloader
need googletest test -e /usr/src/googletest/CMakeLists.txt
need zip command -v zip
need unzip command -v unzip
# Every other architecture of arch/: its cross compiler, and qemu-user to
# run what it builds.
host=$(dpkg --print-architecture)
for arch in $(tools/arch list); do
  [ "$arch" != "$host" ] || continue
  gnu_type=$(tools/arch fact "$arch" gnu_type)
  need "g++-$gnu_type" command -v "$gnu_type-g++"
done
need qemu-user command -v qemu-aarch64
# The Debian packages: checked with lintian, gdb and autopkgtest, built
# twice by reprotest.
need lintian command -v lintian
need gdb-multiarch command -v gdb-multiarch
need autopkgtest command -v autopkgtest
need reprotest command -v reprotest
need diffoscope-minimal command -v diffoscope

build_deps=no
dpkg-checkbuilddeps >/dev/null 2>&1 || build_deps=yes
if [ ${#missing[@]} -gt 0 ] || [ $build_deps = yes ]; then
  echo "installing: ${missing[*]}$([ $build_deps = no ] || echo " and what debian/control builds with")"
  dpkg --print-foreign-architectures | grep -qx i386 ||
    dpkg --add-architecture i386
  apt-get update -qq
  export DEBIAN_FRONTEND=noninteractive
  apt-get build-dep -y -qq "$PWD" >/dev/null
  [ ${#missing[@]} = 0 ] || apt-get install -y -qq "${missing[@]}" >/dev/null
fi
