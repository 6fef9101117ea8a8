#!/usr/bin/env bash
# The Windows programs under Wine, end to end: standard output, standard
# error and exit status compared byte for byte with what the C runtime's
# text mode makes of them (each LF written reaches the file as CR LF).
#   e2e_test.sh WINE_RUN OSTRAND_EXE PROBE_EXE CONTROL_EXE CANNOT_FAULT
# Each fault the processor makes is first made by the control program
# (CONTROL_EXE: the same fault with nothing of the program around it).
# Where the platform does not raise the fault's own exception code, the
# program's report of the code it did raise is checked; that, or the
# emulator under Wine ending the program itself, skips the fault's own
# report with the reason the processor's folder gives (CANNOT_FAULT), and
# fails where the folder gives none. A control that raised nothing fails.
# Every run goes through WINE_RUN --rerun, which runs a program again when
# Wine could not start it at all. Fails at once, saying why, where Wine
# cannot run the programs.
set -uo pipefail
wine_run=$1 ostrand=$2 probe=$3 control=$4 cannot_fault=$5
cases=$(cd "$(dirname "$0")/../cases" && pwd)
if reason=$("$wine_run" --unable "$ostrand"); then
  echo "FAILED: $reason"
  exit 1
fi
# shellcheck source=tests/cases/compare.sh
. "$cases/compare.sh"

# The dialogue cases every runner shares, and every tenth of the dialogue
# fuzzer's saved inputs.
"$cases/run.sh" --windows "$wine_run" --rerun "$ostrand" ||
  failures=$((failures + 1))
"$cases/run.sh" --windows --saved 10 "$wine_run" --rerun "$ostrand" ||
  failures=$((failures + 1))

# Runs the last command once more with Wine's exception trace on and shows
# its end, so that a failure that does not come back still says what
# happened; the verdict stays the first run's.
diagnose() {
  echo "--- the same run again, with Wine's exception trace:"
  OSTRAND_WINEDEBUG=+seh,+process "${last_command[@]}" </dev/null 2>&1 >/dev/null |
    tail -n 30
}

# launch INPUT OUT COMMAND...: runs COMMAND, bounded, with the file INPUT as
# its standard input, its standard output into OUT and its standard error
# into $work/err, and sets $status.
launch() {
  local input=$1 out=$2
  shift 2
  last_command=("$@")
  timeout 120 "$@" <"$input" >"$out" 2>"$work/err"
  status=$?
}

# Output that cannot be written. What Wine says when it cannot start the
# program would be lost in /dev/full too: this one case is not run again.
launch "$cases/complete.in" /dev/full "$wine_run" "$ostrand"
: >"$work/out"
: >"$work/want_out"
crlf <"$cases/complete.full" >"$work/want_err"
compare "output to /dev/full" 1

# The frame probe: every action leaves "abc" as a partial line, which
# finalisation ends; a fault ends with its report. expect_probe compares
# the probe's last run.
expect_probe() {  # expect_probe ACTION STATUS [REPORT]
  local action=$1 want_status=$2 report=${3-}
  printf 'abc\r\n' >"$work/want_out"
  if [ -n "$report" ]; then
    printf '\n%s\n' "raised $report" | crlf >"$work/want_err"
  else
    : >"$work/want_err"
  fi
  compare "probe $action" "$want_status"
}
probe_case() {  # probe_case ACTION STATUS [REPORT]
  launch /dev/null "$work/out" "$wine_run" --rerun "$probe" "$1"
  expect_probe "$@"
}
probe_case "" 0
probe_case debug-output 0
probe_case foreign 1 "PROGRAM_ERROR : boom"
# A failed check of the C++ library names the header's line, which depends
# on the library's version.
launch /dev/null "$work/out" "$wine_run" --rerun "$probe" library-check
sed -i 's/ : array:[0-9]* / : array:LINE /' "$work/err"
expect_probe library-check 1 "PROGRAM_ERROR : array:LINE __n < this->size()"
probe_case cr-message 1 "CONSTRAINT_ERROR : ab"$'\n'"c"
probe_case finalizer-fails-unhandled 1 \
  "QOR.IO_EXCEPTIONS.DATA_ERROR : the first"
# fault_case ACTION CODE REPORT: a fault the processor makes, whose own
# exception code is CODE. Where the platform raised another code (the
# control shows which), the program must report that one, which its table
# does not name: an unhandled signal.
skipped=0
fault_case() {
  local action=$1 code=$2 report=$3 seen artefact
  launch /dev/null "$work/out" "$wine_run" --rerun "$control" "$action"
  seen=$(tr -d '\r' <"$work/out" | sed -n 's/^code //p')
  if [ -z "$seen" ]; then
    failures=$((failures + 1))
    echo "FAILED: probe $action: the control raised no exception (status" \
      "$status)"
    return
  fi
  launch /dev/null "$work/out" "$wine_run" --rerun "$probe" "$action"
  if artefact=$(grep -m 1 '^qemu: ' "$work/err"); then
    :  # the emulator ended the program itself
  elif [ "$seen" = "$code" ]; then
    expect_probe "$action" 1 "$report"
    return
  else
    artefact="the platform raised $seen, not $code"
    [ -z "$cannot_fault" ] ||
      expect_probe "$action" 1 "PROGRAM_ERROR : unhandled signal"
  fi
  if [ -n "$cannot_fault" ]; then
    skipped=$((skipped + 1))
    echo "skipped: probe $action: $cannot_fault ($artefact)"
  else
    failures=$((failures + 1))
    echo "FAILED: probe $action: $artefact, and the processor's folder" \
      "names no reason"
  fi
}
fault_case wild-pointer c0000005 "PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION"
fault_case odd-address c0000005 "PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION"
fault_case stack-like c0000005 \
  "STORAGE_ERROR : stack overflow (or erroneous memory access)"
fault_case stack-overflow c00000fd "STORAGE_ERROR : EXCEPTION_STACK_OVERFLOW"
fault_case divide c0000094 "CONSTRAINT_ERROR : EXCEPTION_INT_DIVIDE_BY_ZERO"
fault_case privileged c0000096 "PROGRAM_ERROR : EXCEPTION_PRIV_INSTRUCTION"
fault_case single-step 80000004 "PROGRAM_ERROR : EXCEPTION_SINGLE_STEP"
probe_case raise-array-bounds 1 \
  "CONSTRAINT_ERROR : EXCEPTION_ARRAY_BOUNDS_EXCEEDED"
probe_case raise-misaligned 1 \
  "CONSTRAINT_ERROR : EXCEPTION_DATATYPE_MISALIGNMENT"
probe_case raise-int-overflow 1 "CONSTRAINT_ERROR : EXCEPTION_INT_OVERFLOW"
probe_case raise-invalid-disposition 1 \
  "PROGRAM_ERROR : EXCEPTION_INVALID_DISPOSITION"
probe_case raise-noncontinuable 1 \
  "PROGRAM_ERROR : EXCEPTION_NONCONTINUABLE_EXCEPTION"
probe_case raise-stack-overflow 1 "STORAGE_ERROR : EXCEPTION_STACK_OVERFLOW"
probe_case raise-other 1 "PROGRAM_ERROR : unhandled signal"

echo "$passed passed, $failures failed, $skipped skipped"
[ $failures = 0 ]
