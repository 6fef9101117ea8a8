// The fault handler's processor, 64-bit RISC-V: where the signal context keeps
// the stack pointer.
#include "frame/internal/fault_context.h"

#include <ucontext.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->__gregs[REG_SP]);
}

}  // namespace ostrand::rt::internal
