#include "runtime/frame.h"

#include <cfenv>
#include <cstdlib>

#include "runtime/fault.h"
#include "runtime/finalization.h"
#include "runtime/memory.h"
#include "textio/text_io.h"

namespace rt {
namespace {

// The first chunk of the secondary stack: 10240 bytes and a header of four
// 32-bit fields. Nothing uses it; reserving it is the first heap request of
// the process, which reads the heap cap and so decides the smallest cap
// with which the program starts.
constexpr std::uint32_t default_secondary_stack_size = 10240;
constexpr std::uint32_t secondary_stack_reservation =
    default_secondary_stack_size + 4 * 4;

struct {
  int count = 0;
  char** vector = nullptr;
  char** environment = nullptr;
} arguments;

void* secondary_stack = nullptr;

}  // namespace

std::int32_t exit_status = 0;
bool runtime_finalized = false;

void record_arguments(int argc, char** argv, char** envp) {
  arguments.count = argc;
  arguments.vector = argv;
  arguments.environment = envp;
}

void init_float() { std::fesetenv(FE_DFL_ENV); }

void initialize() {
  init_float();
  install_fault_handler();
}

void initialize_units() {
  secondary_stack = memory::malloc(secondary_stack_reservation);
  text_io::initialize_file_layer();
  text_io::initialize_standard_channels();
}

void finalize_units() {
  if (runtime_finalized) return;
  runtime_finalized = true;
  finalize_global_list();
}

void set_exit_status(std::int32_t status) { exit_status = status; }

void unhandled_terminate() { os_exit(1); }

void os_exit(std::int32_t status) { std::exit(status); }

}  // namespace rt
