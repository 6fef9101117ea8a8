#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the lint,
# the fuzzing and the Windows and arm64 builds need and this machine lacks.
# Does nothing when all is there.
set -euo pipefail

missing=()
need() {  # need PACKAGE TEST...
  local package=$1
  shift
  "$@" >/dev/null 2>&1 || missing+=("$package")
}
need cmake command -v cmake
need ninja-build command -v ninja
need g++ command -v g++
need clang command -v clang++
need clang-tidy command -v clang-tidy
need clang-format command -v clang-format
need libgtest-dev test -e /usr/include/gtest/gtest.h
need libbenchmark-dev test -e /usr/include/benchmark/benchmark.h
need libclang-rt-dev sh -c 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a'
need groff-base command -v groff
need man-db command -v man
need valgrind command -v valgrind
need strace command -v strace
need time test -x /usr/bin/time
# Windows: the cross compiler, Wine to run what it builds, GoogleTest's
# sources to build the tests with it.
need g++-mingw-w64-x86-64-posix command -v x86_64-w64-mingw32-g++-posix
need wine command -v wine
need wine64 test -x /usr/lib/wine/wine64
need googletest test -e /usr/src/googletest/CMakeLists.txt
need unzip command -v unzip
need zip command -v zip
# arm64: the cross compiler and qemu-user to run what it builds.
need g++-aarch64-linux-gnu command -v aarch64-linux-gnu-g++
need qemu-user command -v qemu-aarch64
# The Debian packages: built by debhelper, checked with lintian, gdb and
# autopkgtest.
need debhelper command -v dh
need lintian command -v lintian
need gdb-multiarch command -v gdb-multiarch
need autopkgtest command -v autopkgtest

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
