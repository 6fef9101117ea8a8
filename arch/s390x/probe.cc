// The frame probe's processor, IBM Z.
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __asm__ volatile(".short 0"); }

// Loads and stores need no alignment; a misaligned compare-and-swap raises
// SIGILL with an invalid operand, no alignment fault.
const char* misaligned_access() {
  return "IBM Z needs no alignment for loads and stores, and a misaligned "
         "compare-and-swap is an invalid operand (SIGILL), not an alignment "
         "fault";
}

}  // namespace ostrand
