// The frame probe's processor, x86-64: the flags register is 64 bits wide.
#include "tests/probe_processor.h"

namespace ostrand {
namespace {

constexpr unsigned long long trap_flag = 1ULL << 8;
constexpr unsigned long long alignment_check_flag = 1ULL << 18;

void set_flags(unsigned long long flags) {
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | flags);
  // Without this the compiler may move what follows before the flag is set.
  __asm__ volatile("" ::: "memory");
}

}  // namespace

void undefined_instruction() { __builtin_trap(); }  // ud2

// The sanitizers must let the processor see it.
__attribute__((no_sanitize("undefined"))) const char* misaligned_access() {
  set_flags(alignment_check_flag);
  alignas(8) static char bytes[16];
  (void)*reinterpret_cast<volatile int*>(bytes + 1);
  return "setting the alignment-check flag made no misaligned read fault "
         "(an emulator that does not check alignment)";
}

void set_trap_flag() { set_flags(trap_flag); }

}  // namespace ostrand
