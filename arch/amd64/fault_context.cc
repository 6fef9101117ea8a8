// The fault handler's processor, x86-64: where the signal context keeps the
// stack pointer.
#include "frame/internal/fault_context.h"

#include <ucontext.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
}

}  // namespace ostrand::rt::internal
