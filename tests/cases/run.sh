#!/usr/bin/env bash
# Runs every dialogue case of this folder against a program, each input as
# a file and through a pipe, and compares standard output and standard
# error byte for byte; the status must be 0 where standard error is empty
# and 1 where it holds the report. A case is NAME.in, NAME.out and NAME.err
# here (every platform) or in posix/ or windows/ (that platform alone), and
# NAME.env where its run has variables set (a NAME=VALUE a line; no other
# run has VARNEL_MEMORY_LIMIT set); complete.full is what the complete case
# writes to standard error when its standard output is a full device.
# Windows programs write each line end as CR LF (their C runtime's text
# mode), so their expected bytes are the files' with CR before each LF.
# Each run is bounded: two minutes.
#   run.sh [--windows] [--saved EVERY] PROGRAM...
#     PROGRAM...   the command that runs the program (its emulator first)
#     EVERY        runs, in place of the cases, every EVERYth of the
#                  dialogue fuzzer's saved inputs, each of which must end
#                  as some case ends: with the banner first and the
#                  closing line last and status 0, or with the report of a
#                  case that sets no variables and status 1
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/cases/compare.sh
. "$here/compare.sh"
platform=posix every=0
while [ $# -gt 0 ]; do
  case $1 in
  --windows) platform=windows ;;
  --saved) every=$2 && shift ;;
  *) break ;;
  esac
  shift
done

# expected FILE: the bytes the program must write, as this platform writes
# them.
expected() {
  if [ $platform = windows ]; then crlf <"$1"; else cat "$1"; fi
}

# launch INPUT HOW COMMAND...: one run, its input as a file (HOW=file) or
# through a pipe (HOW=pipe), into $work/out and $work/err; sets $status.
launch() {
  local input=$1 how=$2
  shift 2
  if [ "$how" = pipe ]; then
    # shellcheck disable=SC2002  # the input must arrive through a pipe
    cat "$input" | timeout 120 env -u VARNEL_MEMORY_LIMIT "$@" \
      >"$work/out" 2>"$work/err"
  else
    timeout 120 env -u VARNEL_MEMORY_LIMIT "$@" <"$input" \
      >"$work/out" 2>"$work/err"
  fi
  status=$?
}

[ "$every" != 0 ] || for input in "$here"/*.in "$here/$platform"/*.in; do
  case=${input%.in}
  expected "$case.out" >"$work/want_out"
  expected "$case.err" >"$work/want_err"
  want_status=0
  [ -s "$case.err" ] && want_status=1
  variables=()
  [ ! -f "$case.env" ] || mapfile -t variables <"$case.env"
  for how in file pipe; do
    launch "$input" $how env "${variables[@]}" "$@"
    compare "${case#"$here"/}, input from a $how" $want_status
  done
done

# ends_as_a_case: whether the run in $work ended as some case ends.
ends_as_a_case() {
  local report last
  head -n 4 "$work/out" | cmp -s - "$work/banner" || return 1
  if [ "$status" = 0 ]; then
    [ ! -s "$work/err" ] && tail -n 1 "$work/out" | cmp -s - "$work/closing"
    return
  fi
  [ "$status" = 1 ] || return 1
  last=$(tail -c 1 "$work/out") && [ -z "$last" ] || return 1
  for report in "$here"/*.err "$here/$platform"/*.err; do
    [ -s "$report" ] && [ ! -f "${report%.err}.env" ] &&
      expected "$report" | cmp -s - "$work/err" && return 0
  done
  return 1
}

if [ "$every" != 0 ]; then
  expected "$here/complete.out" | head -n 4 >"$work/banner"
  expected "$here/complete.out" | tail -n 1 >"$work/closing"
  if ! find "$here/../../fuzz/corpus/dialogue" -type f | sort |
    awk -v every="$every" '(NR - 1) % every == 0' >"$work/saved"; then
    echo "FAILED: the saved fuzz inputs could not be listed"
    failures=$((failures + 1))
  elif [ ! -s "$work/saved" ]; then
    echo "FAILED: no saved fuzz inputs"
    failures=$((failures + 1))
  fi
  mapfile -t saved <"$work/saved"
  for input in "${saved[@]}"; do
    launch "$input" file "$@"
    if ends_as_a_case; then
      passed=$((passed + 1))
    else
      failures=$((failures + 1))
      echo "FAILED: saved fuzz input ${input##*/} (status $status):"
      od -c "$work/err" | head -n 5
    fi
  done
fi
echo "dialogue cases: $passed runs passed, $failures failed"
[ $failures = 0 ]
