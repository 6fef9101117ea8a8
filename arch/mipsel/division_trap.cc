// The fault handler's processor, MIPS, 32 and 64 bits (mipsel and mips64el).
// A division by zero is caught by the compiler's own check after the divide
// instruction, a conditional trap with code 7; the kernel turns that trap
// into SIGFPE with FPE_INTDIV, qemu-user delivers it as SIGTRAP, which is
// told apart here by the instruction at the program counter.
#include <ucontext.h>

#include <cstring>

#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {
namespace {

// teq rs, rt, 7: opcode SPECIAL, function 0x34, code 7 (the kernel's
// BRK_DIVZERO) in bits 6 to 15.
bool is_division_check(std::uint32_t instruction) {
  constexpr std::uint32_t teq = 0x34;
  constexpr std::uint32_t division_by_zero = 7;
  return instruction >> 26 == 0 && (instruction & 0x3f) == teq &&
         ((instruction >> 6) & 0x3ff) == division_by_zero;
}

}  // namespace

bool is_division_trap(int signal, const siginfo_t&, const void* context) {
  if (signal != SIGTRAP) return false;
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
  std::uint32_t instruction;
  std::memcpy(
      &instruction,
      reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
          static_cast<std::uintptr_t>(machine->pc)),
      sizeof instruction);
  return is_division_check(instruction);
}

}  // namespace ostrand::rt::internal
