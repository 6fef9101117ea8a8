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

// Every condition a fault becomes, on either platform; the messages are
// Windows' names of its exception codes, which POSIX signals are mapped to.
namespace faults {
inline constexpr fault_condition access_violation{&PROGRAM_ERROR,
                                                  "EXCEPTION_ACCESS_VIOLATION"};
// A fault close to the stack pointer, or below a stack's end.
inline constexpr fault_condition stack_overflow{
    &STORAGE_ERROR, "stack overflow (or erroneous memory access)"};
// Windows' own report of an overflow.
inline constexpr fault_condition stack_overflow_exception{
    &STORAGE_ERROR, "EXCEPTION_STACK_OVERFLOW"};
inline constexpr fault_condition array_bounds_exceeded{
    &CONSTRAINT_ERROR, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"};
inline constexpr fault_condition datatype_misalignment{
    &CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"};
inline constexpr fault_condition int_divide_by_zero{
    &CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"};
inline constexpr fault_condition int_overflow{&CONSTRAINT_ERROR,
                                              "EXCEPTION_INT_OVERFLOW"};
inline constexpr fault_condition priv_instruction{&PROGRAM_ERROR,
                                                  "EXCEPTION_PRIV_INSTRUCTION"};
inline constexpr fault_condition single_step{&PROGRAM_ERROR,
                                             "EXCEPTION_SINGLE_STEP"};
inline constexpr fault_condition invalid_disposition{
    &PROGRAM_ERROR, "EXCEPTION_INVALID_DISPOSITION"};
inline constexpr fault_condition noncontinuable_exception{
    &PROGRAM_ERROR, "EXCEPTION_NONCONTINUABLE_EXCEPTION"};
// Any other fault.
inline constexpr fault_condition unhandled{&PROGRAM_ERROR, "unhandled signal"};
}  // namespace faults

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
