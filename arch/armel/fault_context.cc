// The fault handler's processor, 32-bit ARM: where the signal context keeps the
// stack pointer.
#include "frame/internal/fault_context.h"

#include <ucontext.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->arm_sp);
}

}  // namespace ostrand::rt::internal
