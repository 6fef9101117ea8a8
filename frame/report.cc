// The unhandled-error report: the copy of the condition, the once-only
// finalisation, the bytes on standard error and the exit with status 1.
#include "frame/report.h"

#include <cstdio>
#include <exception>

#include "frame/shutdown.h"
#include "platform_io.h"

namespace ostrand::rt {
namespace {

// One byte on the C standard error stream; a failed write is not detected.
void put_char_stderr(char c) {
  platform::write_byte(static_cast<unsigned char>(c), stderr);
}

// The condition being handled, as a record of its own. Called only inside
// a handler, where a condition is being handled.
exception_occurrence copy_current() {
  exception_occurrence copy;
  try {
    // cppcheck-suppress rethrowNoCurrentException ; inside a handler only
    throw;
  } catch (const exception_occurrence& occurrence) {
    save_occurrence(copy, occurrence);
  } catch (const std::exception& error) {
    set_exception_msg(copy, PROGRAM_ERROR, error.what());
  } catch (...) {
    set_exception_msg(copy, PROGRAM_ERROR, "unknown C++ exception");
  }
  return copy;
}

// LF, "raised ", the full name, " : " and the message when there is one,
// and LF.
void write_report(const exception_occurrence& occurrence) {
  to_stderr("\n");
  to_stderr("raised ");
  to_stderr(occurrence.id->name());
  if (occurrence.msg_length != 0) {
    to_stderr(" : ");
    to_stderr(occurrence.message());
  }
  to_stderr("\n");
}

}  // namespace

void to_stderr(std::string_view text) {
  for (const char c : text)
    if (c != '\r') put_char_stderr(c);
}

void unhandled_exception_terminate() { last_chance_handler(copy_current()); }

void last_chance_handler(const exception_occurrence& occurrence) {
  // The condition being reported. Finalisation runs before the report, and
  // a condition that it cannot even raise (no storage left) or a fault in
  // it comes back here: the report still names the first condition.
  static const exception_occurrence* reported = nullptr;
  if (reported == nullptr) {
    reported = &occurrence;
    try {
      finalize_units();
    } catch (...) {  // NOLINT(bugprone-empty-catch)
      // The report names the condition that ended the program, not one
      // that closing the channels met on the way.
    }
  }
  write_report(*reported);
  unhandled_terminate();
}

}  // namespace ostrand::rt
