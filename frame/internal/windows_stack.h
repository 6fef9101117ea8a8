// The stack Windows keeps back for reporting a stack overflow, and the
// guard page set above it: the fault handler sets both, and the Windows
// tests' fault control sets the same guard page, so that an overflow
// arrives there as it arrives in the program.
#ifndef OSTRAND_FRAME_INTERNAL_WINDOWS_STACK_H_
#define OSTRAND_FRAME_INTERNAL_WINDOWS_STACK_H_

#include <windows.h>

#include <cstdint>

namespace ostrand::rt::internal {

// Stack kept back for the handler, finalisation and the report when the
// stack overflows.
inline constexpr ULONG stack_guarantee = 64 * 1024;

// Wine commits the whole stack of the main thread and keeps its one guard
// page at the very end, where too little stack is left to report the
// overflow; a guard page set just above the stack kept back makes the
// overflow arrive while that stack is still there. On Windows those pages
// are not committed yet, the stack grows and reports its overflow by itself,
// and this call changes nothing. `page` is the system's page size.
inline void guard_kept_back_stack(std::uintptr_t page) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(&region, &region, sizeof region) == 0) return;
  char* const end = static_cast<char*>(region.AllocationBase);
  DWORD old = 0;
  VirtualProtect(end + page + stack_guarantee + page, page,
                 PAGE_READWRITE | PAGE_GUARD, &old);
}

}  // namespace ostrand::rt::internal

#endif  // OSTRAND_FRAME_INTERNAL_WINDOWS_STACK_H_
