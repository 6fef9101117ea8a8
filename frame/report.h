// The unhandled-error report: what the process writes on standard error,
// and how it ends, when a condition finds no handler.
#ifndef OSTRAND_FRAME_REPORT_H_
#define OSTRAND_FRAME_REPORT_H_

#include <string_view>

#include "core/exceptions.h"

namespace ostrand::rt {

// Called in a catch-all handler around the whole program: copies the
// condition being handled (any other C++ exception becomes PROGRAM_ERROR)
// and ends the process through last_chance_handler.
[[noreturn]] void unhandled_exception_terminate();

// Runs finalize_units unless it has run, writes the report of `occurrence`
// (LF, "raised ", the full name, " : " and the message when there is one,
// LF) on the C standard error stream, then ends the process with status 1.
// Entered again before the process has ended (from finalisation), it reports
// the first condition.
[[noreturn]] void last_chance_handler(const exception_occurrence& occurrence);

// Writes `text` on the C standard error stream byte by byte, without its CR
// characters; write failures are not detected.
void to_stderr(std::string_view text);

}  // namespace ostrand::rt

#endif  // OSTRAND_FRAME_REPORT_H_
