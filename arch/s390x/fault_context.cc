// The fault handler's processor, IBM Z: where the signal context keeps the
// stack pointer.
#include "frame/internal/fault_context.h"

#include <ucontext.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  // r15 is the stack pointer
  return static_cast<std::uintptr_t>(machine->gregs[15]);
}

}  // namespace ostrand::rt::internal
