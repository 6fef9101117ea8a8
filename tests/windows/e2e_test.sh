#!/usr/bin/env bash
# The Windows programs under Wine, end to end: standard output, standard
# error and exit status compared byte for byte with what the C runtime's
# text mode makes of them (each LF written reaches the file as CR LF).
#   e2e_test.sh WINE_RUN OSTRAND_EXE PROBE_EXE CONTROL_EXE ARCH
# Each fault the processor makes is checked against the control program
# first (CONTROL_EXE, the same fault with nothing of the program around
# it): where the platform does not raise the fault's own exception code, or
# where qemu-user (under Wine's 32-bit loader) says it ended the program
# itself, the case says nothing of the program, and is skipped with the
# reason the folder arch/ARCH gives for it (windows_cannot_ACTION); a case
# the folder does not name fails. Ends with status 77, saying why, where
# Wine cannot run the programs at all.
set -uo pipefail
wine_run=$1 ostrand=$2 probe=$3 control=$4 arch=$5
arch_tool=$(dirname "$0")/../../tools/arch
if reason=$("$wine_run" --unable "$ostrand"); then
  echo "skipped: $reason"
  exit 77
fi
"$wine_run" --emulated "$ostrand" &&
  echo "the programs run under qemu-user on this machine"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0 skipped=0

crlf() { sed 's/$/\r/'; }

# launch INPUT OUT COMMAND...: runs COMMAND with the file INPUT as its
# standard input, its standard output into OUT and its standard error into
# $work/err, and sets $status. When Wine could not start the program at all
# (its launcher's message alone on standard output), the run says nothing
# of the program: it is run again, at most three times more.
launch() {
  local input=$1 out=$2 attempt
  shift 2
  last_command=("$@")
  for attempt in 1 2 3 4; do
    timeout 120 "$@" <"$input" >"$out" 2>"$work/err"
    status=$?
    "$wine_run" --not-started "$out" "$status" || return 0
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

# The dialogue cases every runner shares, with Windows line ends.
"$(dirname "$0")/../cases/run.sh" --windows --wine "$wine_run" \
  "$wine_run" "$ostrand" || failures=$((failures + 1))

# Every tenth of the dialogue fuzzer's saved inputs (a run costs up to a
# second under emulation): each run ends with the closing line and status 0,
# or with a well-formed report and status 1.
reports='QOR.IO_EXCEPTIONS.(DATA_ERROR : (a-tiinio:89 instantiated at a-inteio:18|a-tigeau:59)|END_ERROR : a-textio:(409|1596))'
mapfile -t saved < <(find "$(dirname "$0")/../../fuzz/corpus/dialogue" \
  -type f | sort | awk 'NR % 10 == 1')
for input in "${saved[@]}"; do
  launch "$input" "$work/out" "$wine_run" "$ostrand"
  if { [ "$status" = 0 ] && [ ! -s "$work/err" ] &&
    [ "$(tail -n 1 "$work/out")" = $'This program has ended successfully.\r' ]; } ||
    { [ "$status" = 1 ] &&
      tr -d '\r' <"$work/err" | sed -n 2p | grep -qxE "raised $reports"; }; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    echo "FAILED: saved fuzz input ${input##*/} (status $status):"
    od -c "$work/err" | head -n 5
  fi
done

complete=$(dirname "$0")/../cases/complete

# Output that cannot be written, and the heap cap. What Wine says when it
# cannot start the program would be lost in /dev/full too: this one case is
# not run again.
launch "$complete.in" /dev/full "$wine_run" "$ostrand"
: >"$work/out"
: >"$work/want_out"
printf '\n%s\n' 'raised QOR.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:1083' |
  crlf >"$work/want_err"
check "output to /dev/full" 1 "$status"
launch "$complete.in" "$work/out" \
  env VARNEL_MEMORY_LIMIT=10 "$wine_run" "$ostrand"
: >"$work/want_out"
printf '\n%s\n' 'raised STORAGE_ERROR : heap memory limit exceeded' |
  crlf >"$work/want_err"
check "heap cap of 10 kilobytes" 1 "$status"
launch "$complete.in" "$work/out" \
  env VARNEL_MEMORY_LIMIT=11 "$wine_run" "$ostrand"
crlf <"$complete.out" >"$work/want_out"
: >"$work/want_err"
check "heap cap of 11 kilobytes" 0 "$status"

# The frame probe: every action leaves "abc" as a partial line, which
# finalisation ends; a fault ends with its report.
probe_case() {  # probe_case ACTION STATUS [REPORT]
  local action=$1 want_status=$2 report=${3-}
  launch /dev/null "$work/out" "$wine_run" "$probe" "$action"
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
# A failed check of the C++ library names the header's line, which depends
# on the library's version.
launch /dev/null "$work/out" "$wine_run" "$probe" library-check
sed -i 's/ : array:[0-9]* / : array:LINE /' "$work/err"
printf 'abc\r\n' >"$work/want_out"
printf '\n%s\n' 'raised PROGRAM_ERROR : array:LINE __n < this->size()' |
  crlf >"$work/want_err"
check "probe library-check" 1 "$status"
probe_case cr-message 1 "CONSTRAINT_ERROR : ab"$'\n'"c"
probe_case finalizer-fails-unhandled 1 \
  "QOR.IO_EXCEPTIONS.DATA_ERROR : the first"
# fault_case ACTION CODE REPORT: a fault the processor makes, whose own
# exception code is CODE. The emulator's artefacts: the control sees
# another code, or qemu-user says it ended the program itself.
fault_case() {
  local action=$1 code=$2 report=$3 seen cannot artefact=''
  cannot=$("$arch_tool" fact "$arch" "windows_cannot_${action//-/_}")
  launch /dev/null "$work/control" "$wine_run" "$control" "$action"
  seen=$(tr -d '\r' <"$work/control" | sed -n 's/^code //p')
  if [ "$seen" != "$code" ]; then
    artefact="the control saw ${seen:-no exception}, not $code"
  else
    launch /dev/null "$work/out" "$wine_run" "$probe" "$action"
    grep -q '^qemu: uncaught target signal' "$work/err" &&
      artefact="qemu-user ended the program: $(head -n 1 "$work/err")"
  fi
  if [ -z "$artefact" ]; then
    [ -z "$cannot" ] || echo "expected skip not needed: $action was" \
      "reported as it is, although arch/$arch says: $cannot"
    probe_case "$action" 1 "$report"
  elif [ -n "$cannot" ]; then
    skipped=$((skipped + 1))
    echo "skipped: probe $action: $cannot ($artefact)"
  else
    failures=$((failures + 1))
    echo "FAILED: probe $action: $artefact, and arch/$arch names no reason"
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

echo "$passed passed, $skipped skipped, $failures failed"
[ $failures = 0 ]
