// The frame probe's processor, as far as arch/generic can tell for a
// processor whose folder has no probe.cc: the compiler's trap for an
// undefined instruction, and no access known to fault on a misaligned
// address (its test is then an expected skip).
#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() { __builtin_trap(); }

const char* misaligned_access() {
  return "arch/generic knows no access that faults on a misaligned address "
         "on this processor";
}

}  // namespace ostrand
