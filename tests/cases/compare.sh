# shellcheck shell=bash
# What every runner of the program's cases shares, sourced: a scratch
# folder $work, the tally, the comparison of one run, and the line ends of
# the Windows programs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failures=0 status=

# compare NAME WANT_STATUS: the run in $work/out, $work/err and $status
# against $work/want_out, $work/want_err and WANT_STATUS; a difference is
# counted and shown (after what diagnose, where the runner defines it,
# says of the run).
compare() {
  local name=$1 want_status=$2
  if cmp -s "$work/out" "$work/want_out" &&
    cmp -s "$work/err" "$work/want_err" && [ "$status" = "$want_status" ]; then
    passed=$((passed + 1))
    return
  fi
  failures=$((failures + 1))
  echo "FAILED: $name (status $status, wanted $want_status)"
  ! declare -F diagnose >/dev/null || diagnose
  echo "--- standard output, got then wanted:"
  # shellcheck disable=SC2312 # od only shows the failure counted above
  od -c "$work/out" | tail -n 4
  # shellcheck disable=SC2312 # od only shows the failure counted above
  od -c "$work/want_out" | tail -n 4
  echo "--- standard error, got then wanted:"
  od -c "$work/err"
  od -c "$work/want_err"
}

# crlf: standard input with CR before each LF, as a Windows program's C
# runtime writes it in text mode.
crlf() { sed 's/$/\r/'; }
