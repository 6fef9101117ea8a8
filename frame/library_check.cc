// A failed precondition of the C++ library (its bounds and argument checks,
// on in every build with _GLIBCXX_ASSERTIONS) is a fault of the program's
// own: it ends the process through the unhandled-error report with
// PROGRAM_ERROR and the check's place and text, as a processor fault ends
// it. The check fails before the access it guards, so nothing has been
// overwritten and finalisation may run.
#include <cstring>

#include "core/exceptions.h"
#include "frame/report.h"

namespace std {

// libstdc++ calls this when one of its checks fails. Its own definition
// (in the library archive's debug.o, which nothing else of the program
// needs) writes the check on standard error and aborts; this one, linked
// from the program, takes its place, as terminate.cc's default terminate
// handler does. The library's headers declare it, never returning, in
// every build (each defines _GLIBCXX_ASSERTIONS).
// NOLINTNEXTLINE(cert-dcl58-cpp): the library's own hook, not an addition
void __glibcxx_assert_fail(const char* file, int line, const char*,
                           const char* condition) noexcept {
  const char* const slash = std::strrchr(file, '/');
  ostrand::rt::exception_occurrence occurrence;
  ostrand::rt::set_exception_c_msg(occurrence, ostrand::rt::PROGRAM_ERROR,
                                   slash != nullptr ? slash + 1 : file, line,
                                   condition);
  ostrand::rt::last_chance_handler(occurrence);
}

}  // namespace std
