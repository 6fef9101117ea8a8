// What the POSIX fault handler needs to know of the processor, from its
// folder of arch/ (arch/generic where it has no file of its own), chosen by
// the build: where its signal context keeps the stack pointer, which way its
// stack grows, its alignment check, and its division check's trap where the
// signal alone does not name it.
#ifndef OSTRAND_FRAME_INTERNAL_FAULT_CONTEXT_H_
#define OSTRAND_FRAME_INTERNAL_FAULT_CONTEXT_H_

#include <signal.h>

#include <cstdint>

namespace ostrand::rt::internal {

// Returns the stack pointer of the code that faulted, from what the kernel
// passed with the signal (its information and its context); 0 where the
// processor's folder does not say where it is kept, and then no fault is
// taken for a stack overflow.
std::uintptr_t stack_pointer(const siginfo_t& info, const void* context);

// Whether the processor's stack grows toward higher addresses (hppa) rather
// than lower ones.
bool stack_grows_up();

// Turns off alignment checking if the faulting code had turned it on (x86's
// flags register can), since it stays on in the handler and would fault
// again on its first unaligned access; does nothing on other processors.
// It runs before anything else of the handler, sanitizers' bookkeeping
// included.
void clear_alignment_check();

// Whether a fault is the trap of the processor's check for a division by
// zero where its signal and code do not tell it from other traps (the
// instruction does: MIPS under qemu-user, PA-RISC); false on the others,
// whose signal and code tell it all.
bool is_division_trap(int signal, const siginfo_t& info, const void* context);

}  // namespace ostrand::rt::internal

#endif  // OSTRAND_FRAME_INTERNAL_FAULT_CONTEXT_H_
