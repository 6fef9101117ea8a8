#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the lint
# and the fuzzing need and this machine lacks. Does nothing when all is there.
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

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
