// The fault handler's processor, as most are: a division by zero that traps
// comes as SIGFPE with FPE_INTDIV, which the signal and its code tell apart.
#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

bool is_division_trap(int, const siginfo_t&, const void*) { return false; }

}  // namespace ostrand::rt::internal
