#!/usr/bin/env bash
# The ELF header of a program built for a processor this machine cannot run
# says what the processor is: its class (the width of a pointer), its byte
# order, and the machine every OBJECT of the build was compiled for.
#   elf_header_test.sh PROGRAM POINTER_BYTES BYTE_ORDER OBJECT...
#     BYTE_ORDER: BIG_ENDIAN or LITTLE_ENDIAN, as CMake names it
set -euo pipefail
program=$1 pointer_bytes=$2 byte_order=$3
shift 3
field() {  # field FILE NAME: the value of NAME in FILE's ELF header
  readelf -hW "$1" | sed -n "s/^ *$2: *//p"
}
failures=0
expect() {  # expect WHAT FOUND WANTED
  if [ "$2" = "$3" ]; then
    echo "$1: $2"
  else
    echo "FAILED: $1 is '$2', not '$3'"
    failures=$((failures + 1))
  fi
}
class=$(field "$program" Class)
expect class "$class" "ELF$((pointer_bytes * 8))"
case $byte_order in
BIG_ENDIAN) order="2's complement, big endian" ;;
*) order="2's complement, little endian" ;;
esac
data=$(field "$program" Data)
expect "byte order" "$data" "$order"
machine=$(field "$program" Machine)
for object in "$@"; do
  object_machine=$(field "$object" Machine)
  expect "machine of $(basename "$object")" "$object_machine" "$machine"
done
[ $failures = 0 ]
