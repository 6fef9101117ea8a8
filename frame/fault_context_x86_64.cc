// The fault handler's processor, x86-64.
#include <ucontext.h>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  return static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
}

__attribute__((no_sanitize("address", "undefined"))) void
clear_alignment_check() {
  constexpr unsigned long long alignment_check_flag = 1ULL << 18;
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() &
                                 ~alignment_check_flag);
  // Nothing of the handler may be moved before the flag is cleared.
  __asm__ volatile("" ::: "memory");
}

const fault_condition* processor_fault(int, const siginfo_t&, const void*) {
  return nullptr;
}

}  // namespace ostrand::rt::internal
