// The frame probe's processor, 64-bit ARM.
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __asm__ volatile("udf #0"); }

// An exclusive load from an odd address faults whatever the settings.
const char* misaligned_access() {
  alignas(8) static char bytes[16];
  unsigned long value;
  __asm__ volatile("ldxr %0, [%1]" : "=r"(value) : "r"(bytes + 1) : "memory");
  return "an exclusive load from an odd address did not fault";
}

}  // namespace ostrand
