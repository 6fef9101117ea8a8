// The frame probe's processor, MIPS, 32 and 64 bits.
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() {
  __asm__ volatile(".word 0xec000000  # a reserved opcode");
}

// A load-linked from an odd address faults: the kernel fixes up plain
// misaligned loads and stores, not this one.
const char* misaligned_access() {
  alignas(8) static char bytes[16];
  int value;
  __asm__ volatile("ll %0, 0(%1)" : "=r"(value) : "r"(bytes + 1) : "memory");
  return "a load-linked from an odd address did not fault";
}

}  // namespace ostrand
