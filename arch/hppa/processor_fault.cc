// The fault handler's processor, PA-RISC. It has no divide instruction: the
// C runtime's division routine checks its divisor (register 25) with a
// conditional trap, addi,tc,= 0,%r25,%r0, and the kernel reports every
// conditional trap as SIGFPE with the code FPE_CONDTRAP, leaving the
// program to tell them apart by the instruction at the fault address (the
// compiler's __builtin_trap is one too, on another condition).
#include <cstring>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

const fault_condition* processor_fault(int signal, const siginfo_t& info,
                                       const void*) {
  static constexpr fault_condition divide_by_zero{
      &CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"};
  constexpr int conditional_trap = 15;  // FPE_CONDTRAP, PA-RISC's own
  constexpr std::uint32_t division_check = 0xb3202000;
  if (signal != SIGFPE || info.si_code != conditional_trap) return nullptr;
  // The address's two low bits are the privilege level.
  const auto address =
      reinterpret_cast<std::uintptr_t>(info.si_addr) & ~std::uintptr_t{3};
  std::uint32_t instruction;
  std::memcpy(
      &instruction,
      reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
          address),
      sizeof instruction);
  return instruction == division_check ? &divide_by_zero : nullptr;
}

}  // namespace ostrand::rt::internal
