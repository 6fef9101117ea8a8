// The fault handler's processor, 64-bit RISC-V: no alignment check to clear.
#include <ucontext.h>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->__gregs[REG_SP]);
}

void clear_alignment_check() {}

const fault_condition* processor_fault(int, const siginfo_t&, const void*) {
  return nullptr;
}

}  // namespace ostrand::rt::internal
