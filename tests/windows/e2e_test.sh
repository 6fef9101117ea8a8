#!/usr/bin/env bash
# The Windows programs under Wine, end to end: standard output, standard
# error and exit status compared byte for byte with what the C runtime's
# text mode makes of them (each LF written reaches the file as CR LF).
#   e2e_test.sh WINE_RUN OSTRAND_EXE PROBE_EXE
# Ends with status 77, saying why, where Wine cannot run the programs.
set -uo pipefail
wine_run=$1 ostrand=$2 probe=$3
if reason=$("$wine_run" --unable "$ostrand"); then
  echo "skipped: $reason"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0

crlf() { sed 's/$/\r/'; }

# launch INPUT HOW OUT COMMAND...: runs COMMAND with INPUT on its standard
# input as a file (HOW=file) or through a pipe (HOW=pipe), its standard
# output into OUT and its standard error into $work/err, and sets $status.
# When Wine could not start the program at all (its launcher's message
# alone on standard output), the run says nothing of the program: it is run
# again, at most three times more.
launch() {
  local input=$1 how=$2 out=$3 attempt
  shift 3
  last_command=("$@")
  for attempt in 1 2 3 4; do
    if [ "$how" = pipe ]; then
      cat "$input" | "$@" >"$out" 2>"$work/err"
    else
      "$@" <"$input" >"$out" 2>"$work/err"
    fi
    status=$?
    "$wine_run" --not-started "$out" $status || return 0
    echo "Wine could not start $* (attempt $attempt); run again"
  done
}

# check NAME STATUS: compares $work/out and $work/err with $work/want_out and
# $work/want_err, and the status with STATUS.
check() {
  local name=$1 want_status=$2 status=$3 ok=1
  cmp -s "$work/out" "$work/want_out" || ok=0
  cmp -s "$work/err" "$work/want_err" || ok=0
  [ "$status" = "$want_status" ] || ok=0
  if [ $ok = 1 ]; then
    passed=$((passed + 1))
    return
  fi
  failures=$((failures + 1))
  echo "FAILED: $name (status $status, wanted $want_status)"
  diagnose
  echo "--- standard output, got then wanted:"
  od -c "$work/out" | tail -n 4
  od -c "$work/want_out" | tail -n 4
  echo "--- standard error, got then wanted:"
  od -c "$work/err"
  od -c "$work/want_err"
}

# Runs the last command once more with Wine's exception trace on and shows
# its end, so that a failure that does not come back still says what
# happened; the verdict stays the first run's.
diagnose() {
  echo "--- the same run again, with Wine's exception trace:"
  OSTRAND_WINEDEBUG=+seh,+process "${last_command[@]}" </dev/null 2>&1 >/dev/null |
    tail -n 30
}

# run_dialogue NAME INPUT_FILE: ostrand with its input as a file and as a
# pipe, each checked against the wanted files.
run_dialogue() {
  local name=$1 input=$2 want_status=$3 how
  for how in file pipe; do
    launch "$input" $how "$work/out" "$wine_run" "$ostrand"
    check "$name, input from a $how" "$want_status" "$status"
  done
}

banner='This program will ask the user to input 7 values.
After each value is read, the program will sort them in.
ascending order and display the list.
'
prompt='Please enter an integer:'
complete="$banner
$prompt
          5
$prompt
          5          8
$prompt
          3          5          8
$prompt
        -12          3          5          8
$prompt
        -12          3          5          5          8
$prompt
        -12          3          5          5          8 2147483647
$prompt
-2147483648        -12          3          5          5          8 2147483647
This program has ended successfully."
entries='5 8 3 -12 5 2147483647 -2147483648'

# A complete run, with LF and with CR LF line ends: the same result.
printf '%s\n' $entries >"$work/lf"
printf '%s\r\n' $entries >"$work/crlf"
printf '%s\n' "$complete" | crlf >"$work/want_out"
: >"$work/want_err"
run_dialogue "complete run, LF" "$work/lf" 0
run_dialogue "complete run, CR LF" "$work/crlf" 0

# One malformed entry is retried; two in a row end with the report.
printf 'abc\n5\n8\n3\n-12\n5\n2147483647\n-2147483648\n' >"$work/retry"
{
  printf '%s\n%s\n' "$banner" "$prompt"
  printf '%s\n' 'Not a valid integer. Please enter an integer.'
  printf '%s\n' "$complete" | tail -n +6
} | crlf >"$work/want_out"
run_dialogue "one retry" "$work/retry" 0

printf 'abc\ndef\n' >"$work/twice"
printf '%s\n%s\n%s\n' "$banner" "$prompt" \
  'Not a valid integer. Please enter an integer.' | crlf >"$work/want_out"
printf '\n%s\n' \
  'raised QOR.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at a-inteio:18' |
  crlf >"$work/want_err"
run_dialogue "two malformed entries" "$work/twice" 1

# The end of input, and a Ctrl-Z, which ends the input in text mode.
end_report=$(printf '\n%s\n' 'raised QOR.IO_EXCEPTIONS.END_ERROR : a-textio:409' | crlf)
printf '%s\n%s\n          5\n%s\n          5          8\n%s\n' \
  "$banner" "$prompt" "$prompt" "$prompt" | crlf >"$work/want_out"
printf '%s\n' "$end_report" >"$work/want_err"
printf '5\n8\n' >"$work/short"
run_dialogue "end of input" "$work/short" 1
printf '5\n8\n\0323\n4\n5\n6\n7\n' >"$work/ctrl_z"
run_dialogue "Ctrl-Z ends the input" "$work/ctrl_z" 1

# Output that cannot be written, and the heap cap. What Wine says when it
# cannot start the program would be lost in /dev/full too: this one case is
# not run again.
launch "$work/lf" pipe /dev/full "$wine_run" "$ostrand"
: >"$work/out" >"$work/want_out"
printf '\n%s\n' 'raised QOR.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:1083' |
  crlf >"$work/want_err"
check "output to /dev/full" 1 $status
for limit in 10 11; do
  launch "$work/lf" pipe "$work/out" \
    env VARNEL_MEMORY_LIMIT=$limit "$wine_run" "$ostrand"
  if [ $limit = 10 ]; then
    : >"$work/want_out"
    printf '\n%s\n' 'raised STORAGE_ERROR : heap memory limit exceeded' |
      crlf >"$work/want_err"
    check "heap cap of 10 kilobytes" 1 $status
  else
    printf '%s\n' "$complete" | crlf >"$work/want_out"
    : >"$work/want_err"
    check "heap cap of 11 kilobytes" 0 $status
  fi
done

# The frame probe: every action leaves "abc" as a partial line, which
# finalisation ends; a fault ends with its report.
probe_case() {  # probe_case ACTION STATUS [REPORT]
  local action=$1 want_status=$2 report=${3-}
  launch /dev/null file "$work/out" "$wine_run" "$probe" "$action"
  printf 'abc\r\n' >"$work/want_out"
  if [ -n "$report" ]; then
    printf '\n%s\n' "raised $report" | crlf >"$work/want_err"
  else
    : >"$work/want_err"
  fi
  check "probe $action" "$want_status" "$status"
}
probe_case "" 0
probe_case debug-output 0
probe_case foreign 1 "PROGRAM_ERROR : boom"
probe_case cr-message 1 "CONSTRAINT_ERROR : ab"$'\n'"c"
probe_case finalizer-fails-unhandled 1 \
  "QOR.IO_EXCEPTIONS.DATA_ERROR : the first"
probe_case wild-pointer 1 "PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION"
probe_case odd-address 1 "PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION"
probe_case stack-like 1 \
  "STORAGE_ERROR : stack overflow (or erroneous memory access)"
probe_case stack-overflow 1 "STORAGE_ERROR : EXCEPTION_STACK_OVERFLOW"
probe_case divide 1 "CONSTRAINT_ERROR : EXCEPTION_INT_DIVIDE_BY_ZERO"
probe_case privileged 1 "PROGRAM_ERROR : EXCEPTION_PRIV_INSTRUCTION"
probe_case single-step 1 "PROGRAM_ERROR : EXCEPTION_SINGLE_STEP"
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

echo "$passed passed, $failures failed"
[ $failures = 0 ]
