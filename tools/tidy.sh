#!/usr/bin/env bash
# clang-tidy over every tracked C++ source, two files at a time, with the
# checks of .clang-tidy: the Windows files (*_windows.cc) with the compile
# commands of build/windows and the cross compiler's C++ headers, the rest
# with those of build/clang. Prints what it finds, on standard output and
# standard error alike, and nothing else; fails when it finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
quiet() { grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' >&2 || true; }

git ls-files '*.cc' | grep -v '^bench/baseline\|_windows\.cc$' |
  xargs -P2 -n4 clang-tidy -p build/clang --quiet 2> >(quiet)

cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
git ls-files '*_windows.cc' |
  xargs -P2 -n4 clang-tidy -p build/windows --quiet \
    --extra-arg=-isystem"$cxx" --extra-arg=-isystem"$cxx/x86_64-w64-mingw32" \
    2> >(quiet)
