// The frame probe's processor, x86 (amd64, and i386 and x32 through their
// base folder): the compiler's intrinsics set the flags register at its
// width, 64 or 32 bits.
#include <x86intrin.h>

#include "arch/amd64/flags.h"
#include "tests/probe_processor.h"

namespace ostrand {
namespace {

void set_flags(unsigned flags) {
  __writeeflags(__readeflags() | flags);
  // Without this the compiler may move what follows before the flag is set.
  __asm__ volatile("" ::: "memory");
}

}  // namespace

void undefined_instruction() { __builtin_trap(); }  // ud2

// The sanitizers must let the processor see it.
__attribute__((no_sanitize("undefined"))) const char* misaligned_access() {
  set_flags(x86::alignment_check_flag);
  alignas(8) static char bytes[16];
  (void)*reinterpret_cast<volatile int*>(bytes + 1);
  return "setting the alignment-check flag made no misaligned read fault "
         "(an emulator that does not check alignment)";
}

void set_trap_flag() { set_flags(x86::trap_flag); }

}  // namespace ostrand
