// The frame probe's processor, 64-bit RISC-V.
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __asm__ volatile(".word 0"); }

// A load-reserved from an odd address faults: it may not be emulated.
const char* misaligned_access() {
  alignas(8) static char bytes[16];
  int value;
  __asm__ volatile("lr.w %0, (%1)" : "=r"(value) : "r"(bytes + 1) : "memory");
  return "a load-reserved from an odd address did not fault";
}

}  // namespace ostrand
