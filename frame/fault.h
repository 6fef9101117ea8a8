// Processor faults as error conditions: the platform's fault handler
// (fault_posix.cc, fault_windows.cc; the build picks one) maps each fault to
// a kind and a message, and since nothing in the program handles those
// kinds, the fault ends the process through the unhandled-error report with
// status 1.
#ifndef OSTRAND_FRAME_FAULT_H_
#define OSTRAND_FRAME_FAULT_H_

#include "core/exceptions.h"

namespace ostrand::rt {

// The kind and message that a fault becomes.
struct fault_condition {
  const exception_data* kind;
  const char* message;
};

// Installs the fault handler for the rest of the process, so that a fault
// anywhere after it ends with the report, never with a plain death or a
// platform error dialog; also sets the platform's signals so that a write
// to a closed pipe or past a file-size limit fails as DEVICE_ERROR. Raises
// PROGRAM_ERROR "fault handler not installed" when the system refuses the
// handler or those settings; a refused stack for reporting a stack
// overflow is done without.
void install_fault_handler();

}  // namespace ostrand::rt

#endif  // OSTRAND_FRAME_FAULT_H_
