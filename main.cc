// The process entry: start-up, the dialogue once, shutdown. A condition
// that leaves start-up, the dialogue or the finalisation ends the process
// through the unhandled-error report with status 1.
#include "dialogue/ostrand.h"
#include "runtime/frame.h"
#include "runtime/report.h"

int main(int argc, char** argv, char** envp) {
  rt::record_arguments(argc, argv, envp);
  rt::initialize();
  try {
    rt::initialize_units();
    dialogue::ostrand();
    rt::finalize_units();
  } catch (...) {
    rt::unhandled_exception_terminate();
  }
  return rt::exit_status;
}
