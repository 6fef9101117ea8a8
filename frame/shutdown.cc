// The end of the process, on both roads: after a normal end main returns
// exit_status; after an unhandled condition the report calls
// unhandled_terminate. Either way the channels are closed once.
#include "frame/shutdown.h"

#include <cstdlib>

#include "core/finalization.h"

namespace ostrand::rt {
namespace {

// The frame's process-wide state.
struct {
  std::int32_t exit_status = 0;    // main's result after a normal end
  bool runtime_finalized = false;  // set by the first finalize_units
} state;

}  // namespace

std::int32_t exit_status() { return state.exit_status; }

void set_exit_status(std::int32_t status) { state.exit_status = status; }

void finalize_units() {
  if (state.runtime_finalized) return;
  state.runtime_finalized = true;
  finalize_global_list();
}

void unhandled_terminate() { os_exit(1); }

void os_exit(std::int32_t status) { std::exit(status); }

}  // namespace ostrand::rt
