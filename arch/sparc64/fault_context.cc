// The fault handler's processor, 64-bit SPARC. Linux passes a handler no
// ucontext_t: its third argument points to the registers saved in the
// signal frame (struct pt_regs), which lie right after the signal's
// information there (qemu-sparc64 7.2 passes the information's address
// instead, with the registers after it all the same); so they are found
// after the information. The stack pointer (stack_pointer, a read of
// `machine`) is the faulting window's %o6, which the frame keeps as
// %i6 (UREG_FP), less the stack bias.
#include "frame/internal/fault_context.h"

#include <asm/ptrace.h>

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const siginfo_t& info, const void*) {
  [[maybe_unused]] const auto& machine =
      *reinterpret_cast<const pt_regs*>(&info + 1);
  return static_cast<std::uintptr_t>(OSTRAND_STACK_POINTER);
}

bool stack_grows_up() { return OSTRAND_STACK_GROWS_UP; }

}  // namespace ostrand::rt::internal
