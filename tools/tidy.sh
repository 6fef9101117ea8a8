#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every tracked C++ source,
# two processes at a time: the host pass with the compile commands of
# build/clang, the Windows pass (the *_windows.cc files and the sources that
# include the platform header, so that its Windows twin is read too) with
# those of build/windows and the cross compiler's C++ headers, then the
# files of one processor only (fault_context_*.cc, probe_processor_*.cc)
# with the compile commands of a cross build that compiles them. Prints
# what it finds and nothing else; fails when it finds anything, and when a
# tracked source is in no pass or a tracked header was read by no pass or
# lies outside the header filter, since clang-tidy would then never report
# what is wrong in it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources a build compiles, relative to the root.
compiled() {
  sed -n "s#^ *\"file\": \"$root/\(.*\)\",\?\$#\1#p" "$1/compile_commands.json"
}

# tidy BUILD ARGS... < FILES: clang-tidy on each file, the headers each
# reads (-H) kept in $work, every finding printed.
tidy() {
  local build=$1
  shift
  # shellcheck disable=SC2016  # expanded by the inner shell
  xargs -r -P2 -n4 sh -c '
    log=$(mktemp -p "$0")
    clang-tidy "$@" 2>"$log"
    result=$?
    grep -v "^\.\+ /\|^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$" "$log" >&2
    exit $result
  ' "$work" -p "$build" --quiet --extra-arg=-H "$@"
}

status=0
git ls-files '*.cc' | grep -Fxf <(compiled build/clang) |
  grep -v '_windows\.cc$' >"$work/host.list"
cxx=$(find /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include -maxdepth 1 \
  -name c++ | sort | head -n 1)
{
  git ls-files '*_windows.cc'
  git grep -l '#include "platform_io.h"' -- '*.cc'
} | grep -Fxf <(compiled build/windows) >"$work/windows.list"

tidy build/clang <"$work/host.list" || status=1
tidy build/windows --extra-arg=-isystem"$cxx" \
  --extra-arg=-isystem"$cxx/x86_64-w64-mingw32" <"$work/windows.list" ||
  status=1

# The processor files of the cross builds; clang does not know every flag
# that the cross compilers take.
sort -u "$work/host.list" "$work/windows.list" >"$work/analysed"
for build in build/*/; do
  build=${build%/}
  case $build in build/clang | build/windows | build/default) continue ;; esac
  [ -f "$build/compile_commands.json" ] || continue
  git ls-files '*.cc' | grep -Fxf <(compiled "$build") |
    grep -vxFf "$work/analysed" >"$work/cross.list" || continue
  tidy "$build" --extra-arg=-Wno-unused-command-line-argument \
    <"$work/cross.list" || status=1
  sort -u "$work/analysed" "$work/cross.list" -o "$work/analysed"
done

# What the passes did not see.
for source in $(git ls-files '*.cc' | grep -vxFf "$work/analysed"); do
  echo "$source: in no clang-tidy pass"
  status=1
done
cat "$work"/tmp.* | sed -n "s#^\.\+ $root/##p" | sort -u >"$work/read"
filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'\$/\1/p" .clang-tidy)
for header in $(git ls-files '*.h'); do
  if ! grep -qxF "$header" "$work/read"; then
    echo "$header: read by no clang-tidy pass"
    status=1
  elif ! grep -qE -- "$filter" <<<"$root/$header"; then
    echo "$header: outside HeaderFilterRegex, so never reported"
    status=1
  fi
done
exit $status
