// The fault handler's processor, 32-bit x86: the flags register is 32 bits
// wide.
#include <ucontext.h>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->gregs[REG_ESP]);
}

__attribute__((no_sanitize("address", "undefined"))) void
clear_alignment_check() {
  constexpr unsigned alignment_check_flag = 1U << 18;
  __builtin_ia32_writeeflags_u32(__builtin_ia32_readeflags_u32() &
                                 ~alignment_check_flag);
  // Nothing of the handler may be moved before the flag is cleared.
  __asm__ volatile("" ::: "memory");
}

const fault_condition* processor_fault(int, const siginfo_t&, const void*) {
  return nullptr;
}

}  // namespace ostrand::rt::internal
