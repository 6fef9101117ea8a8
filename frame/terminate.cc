// The terminate handler. The C++ runtime calls std::terminate when it
// cannot go on with an exception: when it has no storage for a raise, or
// when one escapes where none may.
#include "frame/terminate.h"

#include <exception>

#include "core/exceptions.h"
#include "frame/report.h"

namespace ostrand::rt {

void terminate_handler() {
  exception_occurrence occurrence;
  // A raise for which no storage was left: the condition cannot travel, so
  // it ends the process as an unhandled one.
  if (raise_lacks_storage()) {
    save_occurrence(occurrence, current_condition());
    last_chance_handler(occurrence);
  }
  if (std::current_exception() != nullptr) unhandled_exception_terminate();
  set_exception_msg(occurrence, PROGRAM_ERROR, "terminate called");
  last_chance_handler(occurrence);
}

void install_terminate_handler() { std::set_terminate(terminate_handler); }

}  // namespace ostrand::rt

// The C++ runtime's own default handler names the exception's type, which
// links its demangler (45 KB of a static program). The program replaces that
// handler before anything can throw, so the default is defined here as the
// same routing, and the runtime's, with its demangler, stays out.
// (<exception> declares it.)
void __gnu_cxx::__verbose_terminate_handler() {
  ostrand::rt::terminate_handler();
}
