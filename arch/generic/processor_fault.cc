// The fault handler's processor, as most are: the signal and its code tell
// every fault apart.
#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

const fault_condition* processor_fault(int, const siginfo_t&, const void*) {
  return nullptr;
}

}  // namespace ostrand::rt::internal
