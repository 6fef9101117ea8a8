#!/usr/bin/env bash
# The static analysis of the C++ sources, each with the compile command of
# a build that compiles it: clang-tidy (.clang-tidy's checks) over every
# tracked source and clang's static analyzer over the program's own, in a
# host pass (build/clang), a Windows pass (build/windows) and a pass per
# cross build for the files of its processor alone; then cppcheck over the
# program's own. Prints what they find and nothing else, and fails when
# they find anything, or when a source or header is in no clang-tidy pass
# (or a header outside its filter), which would then report nothing of it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources a build compiles, relative to the root.
compiled() {
  sed -n "s#^ *\"file\": \"$root/\(.*\)\",\?\$#\1#p" "$1/compile_commands.json"
}

# The program's own sources, the one list of them for every analysis: not
# a test, a fuzz target, a benchmark or the frame probe's.
git ls-files '*.cc' ':!:tests/' ':!:fuzz/' ':!:bench/' ':!:*_test.cc' \
  ':!:arch/*/probe.cc' >"$work/product"
is_product() { grep -qxF "$1" "$work/product"; }

# run_tidy BUILD ARGS... < FILES: clang-tidy on each file, the headers each
# reads (-H) kept in $work, every finding printed, and nothing else (not
# the count of its warnings, nor, since clang-tidy 19, which file of how
# many it is processing).
run_tidy() {
  local build=$1
  shift
  # shellcheck disable=SC2016  # expanded by the inner shell
  xargs -r -P2 -n4 sh -c '
    log=$(mktemp -p "$0")
    clang-tidy "$@" 2>"$log"
    result=$?
    grep -v "^\.\+ /\|^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$\|^\[[0-9]*/[0-9]*\] Processing file " "$log" >&2
    exit $result
  ' "$work" -p "$build" --quiet --extra-arg=-H "$@"
}

# tidy BUILD ARGS... < FILES: clang-tidy with the checks of .clang-tidy on
# each file, and clang's static analyzer too on the program's own (on a test
# file, with GoogleTest's headers, it costs minutes).
tidy() {
  local build=$1 file result=0
  shift
  local product=() other=()
  while read -r file; do
    if is_product "$file"; then product+=("$file"); else other+=("$file"); fi
  done
  printf '%s\n' "${product[@]}" |
    run_tidy "$build" --checks='clang-analyzer-*' "$@" || result=1
  printf '%s\n' "${other[@]}" | run_tidy "$build" "$@" || result=1
  return $result
}

# What GCC's compile commands hold that clang does not take: GCC's own
# warnings, zeroed automatic variables (which clang before 16 takes only
# behind a flag that calls it unsupported), code for a fixed address where
# clang's MIPS target cannot give it; and -fhardened, an error to clang,
# which gcc_commands_of leaves out of a copy of a build's commands.
gcc_commands=(--extra-arg=-Wno-unknown-warning-option
  --extra-arg=-Wno-unused-command-line-argument
  --extra-arg=-Wno-option-ignored
  --extra-arg=-ftrivial-auto-var-init=uninitialized)
# gcc_commands_of BUILD: a folder holding BUILD's compile commands without
# -fhardened.
gcc_commands_of() {
  local copy=$work/commands/${1//\//-}
  mkdir -p "$copy"
  sed 's/ -fhardened / /g' "$1/compile_commands.json" >"$copy/compile_commands.json"
  echo "$copy"
}

status=0
compiled build/clang >"$work/clang.compiled"
compiled build/windows >"$work/windows.compiled"
git ls-files '*.cc' | grep -Fxf "$work/clang.compiled" |
  grep -v '_windows\.cc$' >"$work/host.list"
windows=$(tools/arch find windows_preset windows)
triplet=$(tools/arch fact "$windows" windows_triplet)
cxx=$(find /usr/lib/gcc/"$triplet"/*-posix/include -maxdepth 1 -name c++ |
  sort | head -n 1)
# The Windows pass: what only Windows compiles, and what includes the
# platform header.
{
  git ls-files '*.cc' | grep -vxFf "$work/clang.compiled"
  git grep -l '#include "platform_io.h"' -- '*.cc'
} | grep -Fxf "$work/windows.compiled" | sort -u >"$work/windows.list"

tidy build/clang <"$work/host.list" || status=1
tidy build/windows "${gcc_commands[@]}" --extra-arg=-isystem"$cxx" \
  --extra-arg=-isystem"$cxx/$triplet" <"$work/windows.list" ||
  status=1

# The processor files of the cross builds; clang does not know every flag
# that the cross compilers take.
sort -u "$work/host.list" "$work/windows.list" >"$work/analysed"
for build in build/*/; do
  build=${build%/}
  case $build in build/clang | build/windows* | build/default) continue ;; esac
  [ -f "$build/compile_commands.json" ] || continue
  compiled "$build" >"$work/compiled"
  git ls-files '*.cc' | grep -Fxf "$work/compiled" |
    grep -vxFf "$work/analysed" >"$work/cross.list" || continue
  # A processor clang has no target for (hppa, alpha, sh4): its files,
  # which hold no assembly, are read as this machine's.
  target=()
  gnu_type=$(tools/arch fact "${build#build/}" gnu_type)
  if [ -n "$gnu_type" ] &&
    ! clang --target="$gnu_type" -fsyntax-only -x c++ /dev/null 2>/dev/null; then
    target=(--extra-arg=--target="$(clang -dumpmachine)")
  fi
  commands=$(gcc_commands_of "$build")
  tidy "$commands" "${gcc_commands[@]}" "${target[@]}" <"$work/cross.list" ||
    status=1
  sort -u "$work/analysed" "$work/cross.list" -o "$work/analysed"
done

# What the passes did not see (grep's status 1: every source seen).
git ls-files '*.cc' >"$work/sources"
unseen=$(grep -vxFf "$work/analysed" "$work/sources") || [ $? = 1 ]
for source in $unseen; do
  echo "$source: in no clang-tidy pass"
  status=1
done
cat "$work"/tmp.* | sed -n "s#^\.\+ $root/##p" | sort -u >"$work/read"
filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'\$/\1/p" .clang-tidy)
headers=$(git ls-files '*.h')
for header in $headers; do
  if ! grep -qxF "$header" "$work/read"; then
    echo "$header: read by no clang-tidy pass"
    status=1
  elif ! grep -qE -- "$filter" <<<"$root/$header"; then
    echo "$header: outside HeaderFilterRegex, so never reported"
    status=1
  fi
done

# cppcheck: in each build, the program's own sources it compiles that no
# build of its platform has had analysed yet.
touch "$work/posix.done" "$work/windows.done"
for build in build/clang build/windows build/windows32 build/*/; do
  build=${build%/}
  [ -f "$build/compile_commands.json" ] || continue
  platform=posix
  grep -q 'mingw32' "$build/compile_commands.json" && platform=windows
  compiled "$build" >"$work/compiled"
  # (grep's status 1: none left.)
  grep -xFf "$work/product" "$work/compiled" |
    grep -vxFf "$work/$platform.done" | sort -u >"$work/files" || [ $? = 1 ]
  mapfile -t files <"$work/files"
  [ ${#files[@]} -gt 0 ] || continue
  printf '%s\n' "${files[@]}" >>"$work/$platform.done"
  cppcheck --project="$build/compile_commands.json" \
    "${files[@]/#/--file-filter=}" \
    --std=c++20 -q --enable=warning,style,performance,portability --inline-suppr \
    --suppress='*:/usr/*' --suppress=normalCheckLevelMaxBranches \
    --error-exitcode=1 || status=1
done
exit $status
