// What the frame probe makes each processor do: probe.cc in the processor's
// folder of arch/, else arch/generic's with the instructions its target.conf
// names; chosen by the build.
#ifndef OSTRAND_TESTS_PROBE_PROCESSOR_H_
#define OSTRAND_TESTS_PROBE_PROCESSOR_H_

namespace ostrand {

// Executes an instruction the processor does not define: SIGILL.
void undefined_instruction();

// Reads memory at a misaligned address the one way that faults on this
// processor whatever the kernel's settings; returns only when no fault
// came, with the reason.
const char* misaligned_access();

// x86 only: sets the trap flag, so that the next instruction single-steps.
void set_trap_flag();

}  // namespace ostrand

#endif  // OSTRAND_TESTS_PROBE_PROCESSOR_H_
