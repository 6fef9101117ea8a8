// Start-up in its fixed order: the floating-point unit and the fault
// handler first, then the first heap request, the finalisation list and the
// standard channels.
#include "frame/startup.h"

#include <cfenv>

#include "core/memory.h"
#include "frame/fault.h"
#include "frame/report.h"
#include "frame/shutdown.h"
#include "frame/terminate.h"
#include "textio/text_io.h"

namespace ostrand::rt {
namespace {

// The first chunk of the secondary stack: 10240 bytes and a header of four
// 32-bit fields. Nothing uses it; reserving it is the first heap request of
// the process, which reads the heap cap and so decides the smallest cap
// with which the program starts.
constexpr std::uint32_t default_secondary_stack_size = 10240;
constexpr std::uint32_t secondary_stack_reservation =
    default_secondary_stack_size + 4 * 4;

void* secondary_stack = nullptr;

}  // namespace

void init_float() { std::fesetenv(FE_DFL_ENV); }

void initialize() {
  init_float();
  install_terminate_handler();
  install_fault_handler();
}

void initialize_units() {
  secondary_stack = memory::malloc(secondary_stack_reservation);
  text_io::initialize_file_layer();
  text_io::initialize_standard_channels();
}

int run_main(void (*program)()) {
  try {
    initialize();
    initialize_units();
    program();
    finalize_units();
  } catch (...) {
    unhandled_exception_terminate();
  }
  return exit_status();
}

}  // namespace ostrand::rt
