// The frame probe's processor, 64-bit SPARC.
#include "tests/probe_processor.h"

namespace ostrand {

// illtrap 0. (The compiler's trap is a software trap qemu-sparc64 does not
// deliver.)
void undefined_instruction() { __asm__ volatile(".word 0"); }

// Alignment is strict: a plain word load from an odd address faults.
const char* misaligned_access() {
  alignas(8) static char bytes[16];
  unsigned value;
  __asm__ volatile("lduw [%1], %0" : "=r"(value) : "r"(bytes + 1) : "memory");
  return "a word load from an odd address did not fault";
}

}  // namespace ostrand
