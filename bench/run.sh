#!/usr/bin/env bash
# Whole-process cost of ostrand beside a plain C program of the same dialogue
# (baseline.c: scanf, printf, default buffered stdio) and beside the floor
# (floor.c: the same dialogue on bare read and write calls, built as ostrand
# is: the same flags, a static PIE), on the seven-entry input as a file and
# as a pipe and on a long input (each entry after 100,000 empty lines); then
# the cost per character of what stands before an entry, and the goals.
# Prints figures and ratios; it never fails on a figure.
#   instructions  callgrind's count for the whole process
#   syscalls      every system call, start-up included (strace -f)
#   writes        write calls on standard output; any other write counts too
#   reads         reads of standard input
#   peak KiB      maximum resident set (/usr/bin/time), median of 9 runs
#   size          bytes of the stripped executable
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build build/default --target ostrand bench_floor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/baseline" bench/baseline.c
# The program is measured where the linker wrote it: a fresh copy of a file
# can sit in the page cache in larger pieces, which shows as more resident
# memory than the program uses.
ostrand=build/default/ostrand

printf '5\n8\n3\n-12\n5\n2147483647\n-2147483648\n' >"$work/seven"
for i in 1 2 3 4 5 6 7; do
  head -c 100000 /dev/zero | tr '\0' '\n'
  echo "$i"
done >"$work/long"

# run PROGRAM INPUT KIND COMMAND...: runs COMMAND with PROGRAM's input as a
# file or through a pipe.
feed() {
  local input=$1 kind=$2
  shift 2
  if [ "$kind" = pipe ]; then
    # shellcheck disable=SC2002  # the input must arrive through a pipe
    cat "$input" | "$@"
  else
    "$@" <"$input"
  fi
}

instructions() {
  feed "$2" "$3" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$1" 2>&1 >/dev/null | sed -n 's/.*Collected : //p'
}

# syscalls, writes on stdout, other writes, reads of stdin
syscalls() {
  local trace="$work/trace"
  feed "$2" "$3" strace -f -qq -o "$trace" "$1" >/dev/null 2>&1 || true
  awk '!/^[0-9]* *\+\+\+|exited with/ { calls++ }
    /write\(/ { if (/write\(1,/) stdout++; else other++ }
    /read\(0,/ { stdin++ }
    END { print calls + 0, stdout + 0, other + 0, stdin + 0 }' "$trace"
}

# The resident set of one run moves by up to a tenth with where the address
# space randomisation puts the stack and the heap, so the median of nine
# runs is shown.
peak() {
  local run
  for run in 1 2 3 4 5 6 7 8 9; do
    feed "$2" "$3" /usr/bin/time -f '%M' -o "$work/time" "$1" >/dev/null \
      2>&1 || true
    cat "$work/time"
  done | sort -n | sed -n 5p
}

# row INPUT FIGURE OSTRAND BASELINE [-]: a line of the table, with the
# ratio of the two figures unless "-" says none.
row() {
  awk -v input="$1" -v figure="$2" -v a="$3" -v b="$4" -v none="${5-}" 'BEGIN {
    ratio = none == "-" ? "" : sprintf("%.2fx", (b == 0 ? 0 : a / b))
    printf "%-12s %-13s %12s %12s %8s\n", input, figure, a, b, ratio
  }'
}

strip -o "$work/ostrand.stripped" "$ostrand"
strip -o "$work/baseline.stripped" "$work/baseline"
size_o=$(stat -c %s "$work/ostrand.stripped")
size_b=$(stat -c %s "$work/baseline.stripped")

printf '%-12s %-13s %12s %12s %8s\n' input figure ostrand "C baseline" ratio
for run in seven/file seven/pipe long/file long/pipe; do
  input="$work/${run%/*}" kind=${run#*/} name=$run
  i_o=$(instructions "$ostrand" "$input" "$kind")
  i_b=$(instructions "$work/baseline" "$input" "$kind")
  counts=$(syscalls "$ostrand" "$input" "$kind")
  read -r s_o w_o ow_o r_o <<<"$counts"
  counts=$(syscalls "$work/baseline" "$input" "$kind")
  read -r s_b w_b ow_b r_b <<<"$counts"
  m_o=$(peak "$ostrand" "$input" "$kind")
  m_b=$(peak "$work/baseline" "$input" "$kind")
  row "$name" instructions "$i_o" "$i_b"
  row "" syscalls "$s_o" "$s_b"
  row "" "stdout writes" "$w_o" "$w_b"
  row "" "other writes" "$ow_o" "$ow_b" -
  row "" "stdin reads" "$r_o" "$r_b"
  row "" "peak KiB" "$m_o" "$m_b"
done
row "" "stripped size" "$size_o" "$size_b"

# Per character before an entry: seven entries, each after N blanks, N
# leading zeros or N empty lines, against the plain seven entries. The
# figure includes the stream's buffer refills, a few hundredths each.
n=20000
entries=(5 8 3 -12 5 2147483647 -2147483648)
for entry in "${entries[@]}"; do
  printf '%*s%s\n' "$n" '' "$entry"
done >"$work/blanks"
for entry in "${entries[@]}"; do
  sign=${entry%%[0-9]*}
  printf '%s%0*d%s\n' "$sign" "$n" 0 "${entry#-}"
done >"$work/zeros"
for entry in "${entries[@]}"; do
  head -c "$n" /dev/zero | tr '\0' '\n'
  echo "$entry"
done >"$work/lines"
per_char() {
  awk -v a="$1" -v b="$2" -v n="$((7 * n))" 'BEGIN { printf "%.1f", (a - b) / n }'
}
i_seven=$(instructions "$ostrand" "$work/seven" file)
i_floor=$(instructions build/default/bench/bench_floor "$work/seven" file)
i_base=$(instructions "$work/baseline" "$work/seven" file)
echo
printf '%-34s %12s %12s %12s\n' "instructions per character before" ostrand \
  "C baseline" ""
declare -A per_o=() # ostrand's figure for each kind, for the goals
for kind in blanks zeros lines; do
  i_o=$(instructions "$ostrand" "$work/$kind" file)
  i_b=$(instructions "$work/baseline" "$work/$kind" file)
  per_o[$kind]=$(per_char "$i_o" "$i_seven")
  p_b=$(per_char "$i_b" "$i_base")
  printf '%-34s %12s %12s\n' "  $kind" "${per_o[$kind]}" "$p_b"
done

goal() {  # goal NAME FIGURE LIMIT
  local verdict=met
  awk -v f="$2" -v l="$3" 'BEGIN { exit !(f <= l) }' || verdict=MISSED
  printf '%-44s %12s  at most %-10s %s\n' "$1" "$2" "$3" "$verdict"
}
to_floor=$(awk -v a="$i_seven" -v b="$i_floor" 'BEGIN { printf "%.3f", a / b }')
m_seven=$(peak "$ostrand" "$work/seven" file)
echo
echo "goals"
goal "seven entries, ostrand / floor ($i_floor)" "$to_floor" 1.45
goal "instructions per blank before an entry" "${per_o[blanks]}" 12
goal "instructions per leading zero" "${per_o[zeros]}" 20
goal "instructions per empty line before an entry" "${per_o[lines]}" 12
goal "peak KiB, seven entries" "$m_seven" 620
goal "stripped size, bytes" "$size_o" 720000
