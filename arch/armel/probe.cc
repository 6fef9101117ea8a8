// The frame probe's processor, 32-bit ARM, soft float (ARMv5TE).
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __asm__ volatile("udf #0"); }

// ARMv5TE has no exclusive load, and the kernel fixes up every other
// misaligned access by default.
const char* misaligned_access() {
  return "ARMv5TE has no exclusive load, the one access that faults on any "
         "misaligned address whatever the kernel fixes up";
}

}  // namespace ostrand
