// Processor faults as error conditions. A synchronous SIGSEGV, SIGBUS,
// SIGFPE or SIGILL is caught on an alternate stack and mapped to a kind and
// a message; since nothing in the program handles those kinds, the fault
// ends the process through the unhandled-error report with status 1. The
// same signals sent by another process, and every other signal (Ctrl-C,
// SIGTERM, SIGHUP), end the process by the signal, with no report.
#ifndef OSTRAND_RUNTIME_FAULT_H_
#define OSTRAND_RUNTIME_FAULT_H_

#include <cstdint>

#include "core/exceptions.h"

namespace ostrand::rt {

// The kind and message that a fault becomes.
struct fault_condition {
  const exception_data* kind;
  const char* message;
};

// Maps a signal with its si_code to a condition; `near_stack` tells whether
// the faulting address lies within reach of the stack pointer.
fault_condition classify_fault(int signal, int code, bool near_stack);

// Installs the fault handler (fault signals unblocked, on a guarded
// alternate stack) and ignores SIGPIPE and SIGXFSZ, so that a write to a closed
// pipe or past the file-size limit fails as DEVICE_ERROR.
void install_fault_handler();

}  // namespace ostrand::rt

#endif  // OSTRAND_RUNTIME_FAULT_H_
