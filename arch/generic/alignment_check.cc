// The fault handler's processor, as most are: nothing but a flag register's
// alignment check would make an aligned access fault, and they have none.
#include "frame/internal/fault_context.h"

namespace ostrand::rt::internal {

void clear_alignment_check() {}

}  // namespace ostrand::rt::internal
