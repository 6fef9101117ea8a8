// The fault handler's processor, x86 (amd64, and i386 and x32 through their
// base folder): code may have turned on alignment checking in the flags
// register, and it stays on in the handler. The compiler's intrinsics read
// and write the register at its width, 64 or 32 bits.
#include <x86intrin.h>

#include "arch/amd64/flags.h"
#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

__attribute__((no_sanitize("address", "undefined"))) void
clear_alignment_check() {
  __writeeflags(__readeflags() &
                ~decltype(__readeflags()){x86::alignment_check_flag});
  // Nothing of the handler may be moved before the flag is cleared.
  __asm__ volatile("" ::: "memory");
}

}  // namespace ostrand::rt::internal
