#!/usr/bin/env bash
# Runs every dialogue case of this folder against a program, each input as
# a file and through a pipe, and compares standard output and standard
# error byte for byte; the status must be 0 where standard error is empty
# and 1 where it holds the report. A case is NAME.in, NAME.out and NAME.err
# here (every platform) or in posix/ or windows/ (that platform alone).
# Windows programs write each line end as CR LF (their C runtime's text
# mode), so their expected bytes are the files' with CR before each LF.
#   run.sh [--windows] [--wine WINE_RUN] PROGRAM...
#     PROGRAM...   the command that runs the program (its emulator first)
#     WINE_RUN     tools/wine-run, when the program runs under Wine: a run
#                  that Wine never started (wine-run --not-started says so)
#                  is made again, at most three times more
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
platform=posix wine_run=
while [ $# -gt 0 ]; do
  case $1 in
  --windows) platform=windows ;;
  --wine) wine_run=$2 && shift ;;
  *) break ;;
  esac
  shift
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failures=0

# expected FILE: the bytes the program must write, as this platform writes
# them.
expected() {
  if [ $platform = windows ]; then sed 's/$/\r/' "$1"; else cat "$1"; fi
}

# launch INPUT HOW COMMAND...: one run, its input as a file (HOW=file) or
# through a pipe (HOW=pipe), into $work/out and $work/err; sets $status.
launch() {
  local input=$1 how=$2 attempt
  shift 2
  for attempt in 1 2 3 4; do
    if [ "$how" = pipe ]; then
      # shellcheck disable=SC2002  # the input must arrive through a pipe
      cat "$input" | "$@" >"$work/out" 2>"$work/err"
    else
      "$@" <"$input" >"$work/out" 2>"$work/err"
    fi
    status=$?
    [ -n "$wine_run" ] &&
      "$wine_run" --not-started "$work/out" "$status" || return 0
    echo "the program was not started (attempt $attempt): run again"
  done
}

for input in "$here"/*.in "$here/$platform"/*.in; do
  case=${input%.in}
  expected "$case.out" >"$work/want_out"
  expected "$case.err" >"$work/want_err"
  want_status=0
  [ -s "$case.err" ] && want_status=1
  for how in file pipe; do
    launch "$input" $how "$@"
    if cmp -s "$work/out" "$work/want_out" &&
      cmp -s "$work/err" "$work/want_err" && [ "$status" = $want_status ]; then
      passed=$((passed + 1))
      continue
    fi
    failures=$((failures + 1))
    echo "FAILED: ${case#"$here"/}, input from a $how (status $status," \
      "wanted $want_status)"
    echo "--- standard output, got then wanted:"
    od -c "$work/out" | tail -n 4
    od -c "$work/want_out" | tail -n 4
    echo "--- standard error, got then wanted:"
    od -c "$work/err"
    od -c "$work/want_err"
  done
done
echo "dialogue cases: $passed runs passed, $failures failed"
[ $failures = 0 ]
