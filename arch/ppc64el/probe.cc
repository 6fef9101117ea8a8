// The frame probe's processor, 64-bit POWER.
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __asm__ volatile(".long 0"); }

// A load-reserve from an odd address faults: the kernel fixes up plain
// misaligned loads, not this one.
const char* misaligned_access() {
  alignas(8) static char bytes[16];
  unsigned value;
  __asm__ volatile("lwarx %0, 0, %1" : "=r"(value) : "r"(bytes + 1) : "memory");
  return "a load-reserve from an odd address did not fault";
}

}  // namespace ostrand
