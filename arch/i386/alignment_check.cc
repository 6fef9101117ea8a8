// The fault handler's processor, 32-bit x86: code may have turned on alignment
// checking in the flags register (32 bits wide here), and it stays on
// in the handler.
#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

__attribute__((no_sanitize("address", "undefined"))) void
clear_alignment_check() {
  constexpr unsigned alignment_check_flag = 1U << 18;
  __builtin_ia32_writeeflags_u32(__builtin_ia32_readeflags_u32() &
                                 ~alignment_check_flag);
  // Nothing of the handler may be moved before the flag is cleared.
  __asm__ volatile("" ::: "memory");
}

}  // namespace ostrand::rt::internal
