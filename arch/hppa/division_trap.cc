// The fault handler's processor, PA-RISC. It has no divide instruction: the
// C runtime's division routine checks its divisor (register 25) with a
// conditional trap, addi,tc,= 0,%r25,%r0, and the kernel reports every
// conditional trap as SIGFPE with the code FPE_CONDTRAP, leaving the
// program to tell them apart by the instruction at the fault address (the
// compiler's __builtin_trap is one too, on another condition).
#include <cstring>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

bool is_division_trap(int signal, const siginfo_t& info, const void*) {
  constexpr int conditional_trap = 15;  // FPE_CONDTRAP, PA-RISC's own
  constexpr std::uint32_t division_check = 0xb3202000;
  if (signal != SIGFPE || info.si_code != conditional_trap) return false;
  // The address's two low bits are the privilege level.
  const auto address =
      reinterpret_cast<std::uintptr_t>(info.si_addr) & ~std::uintptr_t{3};
  std::uint32_t instruction;
  std::memcpy(
      &instruction,
      reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
          address),
      sizeof instruction);
  return instruction == division_check;
}

}  // namespace ostrand::rt::internal
