#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the lint,
# the fuzzing, the packages and the Windows and cross builds need and this
# machine lacks.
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
# Windows: the cross compilers, Wine to run what they build (its 32-bit
# half from the i386 architecture), GoogleTest's sources to build the tests
# with them.
need g++-mingw-w64-x86-64-posix command -v x86_64-w64-mingw32-g++-posix
need g++-mingw-w64-i686-posix command -v i686-w64-mingw32-g++-posix
need wine command -v wine
need wine64 test -x /usr/lib/wine/wine64
need wine32:i386 test -e /usr/lib/wine/wine
need googletest test -e /usr/src/googletest/CMakeLists.txt
need unzip command -v unzip
need zip command -v zip
# Every other release architecture: its cross compiler, and qemu-user to run
# what it builds.
for cross in aarch64-linux-gnu i686-linux-gnu arm-linux-gnueabihf \
  arm-linux-gnueabi mipsel-linux-gnu mips64el-linux-gnuabi64 \
  powerpc64le-linux-gnu s390x-linux-gnu riscv64-linux-gnu; do
  need "g++-$cross" command -v "$cross-g++"
done
need qemu-user command -v qemu-aarch64
# The Debian packages: built by debhelper, checked with lintian, gdb and
# autopkgtest.
need debhelper command -v dh
need lintian command -v lintian
need gdb-multiarch command -v gdb-multiarch
need autopkgtest command -v autopkgtest

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 ||
    dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
