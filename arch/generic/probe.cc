// The frame probe's processor, from the facts of its folder's target.conf:
// its undefined instruction (undefined_instruction, given to this file as
// OSTRAND_UNDEFINED_INSTRUCTION, the compiler's trap where it is empty) and
// its load that faults on a misaligned address (misaligned_load, as
// OSTRAND_MISALIGNED_LOAD; empty where the folder knows none, and then the
// misaligned access is an expected skip).
#include <string_view>

#include "tests/probe_processor.h"

namespace ostrand {

void undefined_instruction() {
  if constexpr (std::string_view{OSTRAND_UNDEFINED_INSTRUCTION}.empty())
    __builtin_trap();
  __asm__ volatile(OSTRAND_UNDEFINED_INSTRUCTION);
}

const char* misaligned_access() {
  if constexpr (std::string_view{OSTRAND_MISALIGNED_LOAD}.empty())
    return "its folder of arch/ names no misaligned_load";
  alignas(8) static char bytes[16];
  unsigned long value;
  __asm__ volatile(OSTRAND_MISALIGNED_LOAD
                   : "=r"(value)
                   : "r"(bytes + 1)
                   : "memory");
  return OSTRAND_MISALIGNED_LOAD " from an odd address did not fault";
}

}  // namespace ostrand
