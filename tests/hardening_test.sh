#!/usr/bin/env bash
# Proves from the built files themselves the protections a program carries,
# read with readelf and objdump (hardening-check misreads a static PIE).
#   hardening_test.sh --compiler "CXX [FLAG...]" ELF|PE PROGRAM OBJDUMP ARCH
#                     [OBJECT...]
#     CXX is the C++ compiler the program was built with, with the flags
#     that chose the C library it links (the build's runtime-flags). What
#     the toolchain can give is asked of it here, as the build asked:
#     - each of the hardening guide's flags that not every compiler has
#       (-ftrivial-auto-var-init=zero, -fstrict-flex-arrays=3, -fhardened)
#       that CXX takes for this processor without a word (optimising, with
#       the processor's stack protector) is on every OBJECT's command line,
#       as GCC records it in the object (DW_AT_producer, "GNU C++20 14.2.0
#       -O2 ...", written with -g, for link-time code too); clang records
#       no flags there, and its objects are not read for them;
#     ELF: a Linux program with read-only relocations (GNU_RELRO) and a
#     stack that is not executable (GNU_STACK without E); and
#     - where the C library has a static PIE's start file (rcrt1.o, as CXX
#       finds it), a position-independent executable (type DYN with the
#       PIE flag) bound at once (BIND_NOW); else an executable with no
#       dynamic section, so that nothing is bound late;
#     - where the linker packs a small static PIE's relative relocations
#       (-z pack-relative-relocs), the program's packed too;
#     - as the processor's folder arch/ARCH says, its control_flow_note
#       carried by every OBJECT of its own, as readelf -n names it.
#     PE: a Windows program with each DllCharacteristics flag that
#     windows_characteristics in arch/ARCH names (DYNAMIC_BASE, ...).
# Either way, the program's own code calls the stack protector's failure
# function: its OBJECTs show it, or the program's functions; a stripped
# program, which has no names left to show them, is proven by the
# unstripped one of its build; unless the processor has none (its folder's
# stack_protector is empty). The flags every object was compiled with are
# checked where a build log records them too: blhc reads the package
# build's (tests/package_test.sh).
set -uo pipefail
if [ "${1-}" != --compiler ] || [ $# -lt 6 ]; then
  echo "usage: $0 --compiler \"CXX [FLAG...]\" ELF|PE PROGRAM OBJDUMP ARCH [OBJECT...]" >&2
  exit 2
fi
read -ra cxx <<<"$2"
shift 2
kind=$1 program=$2 objdump=$3 arch=$4
shift 4
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# The processor's facts; tools/arch says why where it cannot read one.
fact() { "$(dirname "$0")/../tools/arch" fact "$arch" "$1"; }
note=$(fact control_flow_note) ||
  fail "tools/arch fact $arch control_flow_note failed"
characteristics=$(fact windows_characteristics) ||
  fail "tools/arch fact $arch windows_characteristics failed"
protector=$(fact stack_protector) ||
  fail "tools/arch fact $arch stack_protector failed"
stack_protector=yes
[ -n "$protector" ] || stack_protector=no
objects=("$@")
has() {  # has TEXT PATTERN: whether TEXT holds a line matching PATTERN
  grep -qE -- "$2" <<<"$1"
}

# The stack protector: the objects of the program's own code that call its
# failure function, or, where the objects hold link-time code only or none
# are given, the program's own functions that do (a call to it names it on
# every processor whose calls objdump can follow: not on MIPS, whose calls
# go through a register); a stripped program has no names left to show.
# (Each tool's output is read whole before it is searched: a search that
# stops at the first match would end the tool early, which pipefail takes
# for its failure.)
guarded_objects() {
  local symbols
  for object in "$@"; do
    symbols=$(readelf -sW "$object") || continue
    ! has "$symbols" ' UND _*stack_chk_fail(_local)?$' || echo "$object"
  done
}
# lto_slim OBJECT: whether OBJECT holds link-time code only.
lto_slim() {
  local symbols
  symbols=$(readelf -sW "$1") && has "$symbols" ' __gnu_lto_slim$'
}
guarded_functions() {
  "$objdump" -d -C --no-show-raw-insn "$program" |
    awk '/^[0-9a-f]+ <.*>:$/ { function_name = $0 }
         /<_*stack_chk_fail(_local)?(\+0x[0-9a-f]+)?(@plt)?>/ &&
         function_name ~ /<ostrand::/ { print function_name }' | sort -u
}
if [ $stack_protector = no ]; then
  guarded=none
  echo "this processor has no stack protector"
elif [ "$kind" = ELF ] && [ ${#objects[@]} -gt 0 ] &&
  ! lto_slim "${objects[0]}"; then
  guarded=$(guarded_objects "${objects[@]}")
  what="objects of ostrand"
elif table=$("$objdump" -t "$program" 2>&1) && has "$table" 'no symbols'; then
  guarded=stripped
  echo "stripped: the stack protector is proven on the unstripped program"
else
  guarded=$(guarded_functions)
  what="functions of ostrand"
fi
if [ -z "$guarded" ]; then
  fail "nothing of ostrand calls __stack_chk_fail"
elif [ "$guarded" != stripped ] && [ "$guarded" != none ]; then
  # shellcheck disable=SC2312 # a count in a message; the check is made
  echo "the stack protector guards $(wc -l <<<"$guarded") $what"
fi

# The guide's flags that not every compiler has, where the compiler takes
# them: on every object's recorded command line.
if [ ${#objects[@]} -gt 0 ]; then
  read -ra protector_flags <<<"$protector"
  taken=()
  for flag in -ftrivial-auto-var-init=zero -fstrict-flex-arrays=3 -fhardened; do
    if "${cxx[@]}" -Werror -O2 ${protector_flags[@]+"${protector_flags[@]}"} \
      "$flag" -x c++ -c -o /dev/null - <<<'int main() {}' 2>/dev/null; then
      taken+=("$flag")
    fi
  done
  read_flags=yes
  for object in "${objects[@]}"; do
    text=$(strings -a "$object") || { fail "strings $object failed"; continue; }
    recorded=$(grep -m 1 -o -E 'GNU C(\+\+)?[0-9]* .*' <<<"$text") || recorded=''
    if [ -z "$recorded" ]; then
      if grep -q 'clang version' <<<"$text"; then
        echo "clang records no flags in its objects: the guide's newer flags" \
          "are not read"
        read_flags=no
        break
      fi
      fail "$(basename "$object"): no command line recorded (built without -g?)"
      continue
    fi
    for flag in ${taken[@]+"${taken[@]}"}; do
      [[ " $recorded " = *" $flag "* ]] ||
        fail "$(basename "$object"): compiled without $flag, which the compiler takes"
    done
  done
  if [ $read_flags = yes ] && [ ${#taken[@]} = 0 ]; then
    echo "the compiler takes none of the guide's newer flags"
  elif [ $read_flags = yes ]; then
    echo "every object compiled with ${taken[*]}"
  fi
fi

case $kind in
ELF)
  header=$(readelf -hW "$program")
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  has "$segments" '^ *GNU_RELRO ' || fail "no GNU_RELRO segment"
  has "$segments" '^ *GNU_STACK ' || fail "no GNU_STACK segment"
  has "$segments" '^ *GNU_STACK .* RWE ' && fail "an executable stack"
  # What the toolchain gives: a static PIE's start file, packed relocations.
  static_pie=no relr=no
  start_file=$("${cxx[@]}" -print-file-name=rcrt1.o) || start_file=''
  [[ $start_file != /* ]] || static_pie=yes
  probe=$(mktemp)
  if [ $static_pie = yes ] &&
    "${cxx[@]}" -static-pie -Wl,-z,pack-relative-relocs -x c - -o "$probe" \
      <<<'int x; int *p = &x; int main(void) { return *p; }' 2>/dev/null; then
    probed=$(readelf -dW "$probe")
    ! has "$probed" '\(RELR\)' || relr=yes
  fi
  rm -f "$probe"
  if [ "$static_pie" = yes ]; then
    has "$header" '^ *Type: +DYN' || fail "not of type DYN"
    has "$dynamic" '\(FLAGS_1\).*PIE' || fail "no PIE flag"
    has "$dynamic" '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
      fail "no BIND_NOW"
  else
    has "$header" '^ *Type: +EXEC' || fail "not of type EXEC"
    has "$dynamic" 'no dynamic section' || fail "a dynamic section"
  fi
  if [ "$relr" = yes ]; then
    has "$dynamic" '\(RELR\)' || fail "relative relocations not packed"
  fi
  if [ -z "$note" ]; then
    echo "this processor has no control-flow property note"
  elif [ ${#objects[@]} = 0 ]; then
    echo "no object files given: their notes are proven in the build"
  fi
  for object in "${objects[@]}"; do
    [ -n "$note" ] || break
    if lto_slim "$object"; then
      echo "skipped: the objects hold link-time code only (-flto without" \
        "-ffat-lto-objects); a build without it proves their notes"
      break
    fi
    notes=$(readelf -nW "$object") || notes=''
    grep -qF -- "$note" <<<"$notes" ||
      fail "$(basename "$object"): no '$note' note"
  done
  ;;
PE)
  found=$("$objdump" -p "$program" |
    sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
  for flag in $characteristics; do
    has "$found" "^[[:space:]]+$flag\$" || fail "no $flag"
  done
  ;;
*) fail "unknown kind $kind" ;;
esac

[ $failures = 0 ] && echo "$(basename "$program"): every protection is there"
[ $failures = 0 ]
