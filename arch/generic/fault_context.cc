// The fault handler's processor, from the facts of its folder's target.conf:
// the member of the signal context's machine state that holds the stack
// pointer (stack_pointer, given to this file as OSTRAND_STACK_POINTER, a
// read of `machine`, or 0 where the folder does not say), and the way the
// stack grows (stack_grows, as OSTRAND_STACK_GROWS_UP).
#include "frame/internal/fault_context.h"

#include <ucontext.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const siginfo_t&, const void* context) {
  [[maybe_unused]] const auto& machine =
      static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(OSTRAND_STACK_POINTER);
}

bool stack_grows_up() { return OSTRAND_STACK_GROWS_UP; }

}  // namespace ostrand::rt::internal
