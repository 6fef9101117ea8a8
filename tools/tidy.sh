#!/usr/bin/env bash
# clang-tidy over every tracked C++ source, two files at a time, with the
# checks of .clang-tidy and the compile commands of BUILD (default
# build/clang). Prints what it finds, on standard output and standard error
# alike, and nothing else; fails when it finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/clang}
git ls-files '*.cc' | grep -v '^bench/baseline' |
  xargs -P2 -n4 clang-tidy -p "$build" --quiet \
    2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
