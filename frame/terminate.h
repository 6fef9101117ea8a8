// std::terminate routed to the unhandled-error report, so that no C++
// exception nor anything else of the program's own ends it by an abort;
// only the C library's own last-resort checks (fortified calls, the stack
// protector) still abort, where the program can no longer be trusted.
#ifndef OSTRAND_FRAME_TERMINATE_H_
#define OSTRAND_FRAME_TERMINATE_H_

namespace ostrand::rt {

// Ends the process through the report: a condition that could not be
// raised for want of storage is reported as unhandled, a C++ exception being
// handled as unhandled_exception_terminate reports it, anything else as
// PROGRAM_ERROR "terminate called".
[[noreturn]] void terminate_handler();

// Makes terminate_handler the handler of std::terminate.
void install_terminate_handler();

}  // namespace ostrand::rt

#endif  // OSTRAND_FRAME_TERMINATE_H_
