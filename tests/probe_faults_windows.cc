// Faults made on purpose, Windows: each raises its exception for real where
// x86 can, and the rest are raised by their code.
#include <windows.h>

#include <cstdint>

#include "tests/probe_faults.h"
#include "tests/probe_processor.h"

namespace ostrand {
namespace {

// Two pages of the system's size, the lower one inaccessible: a word at an
// aligned address in it has readable memory a page above, as below a
// stack's end.
volatile char* page_below_readable_memory() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  auto* const pages = static_cast<char*>(VirtualAlloc(
      nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  DWORD old = 0;
  VirtualProtect(pages, page, PAGE_NOACCESS, &old);
  return pages;
}

struct raised_code {
  const char* action;
  DWORD code;
};

constexpr raised_code raised_codes[] = {
    {"raise-array-bounds", EXCEPTION_ARRAY_BOUNDS_EXCEEDED},
    {"raise-misaligned", EXCEPTION_DATATYPE_MISALIGNMENT},
    {"raise-int-overflow", EXCEPTION_INT_OVERFLOW},
    {"raise-invalid-disposition", EXCEPTION_INVALID_DISPOSITION},
    {"raise-noncontinuable", EXCEPTION_NONCONTINUABLE_EXCEPTION},
    {"raise-stack-overflow", EXCEPTION_STACK_OVERFLOW},
    {"raise-other", 0xE0000001},
};

}  // namespace

const char* make_fault(const std::string& action) {
  if (action == "wild-pointer") write_through_a_wild_pointer();
  if (action == "stack-like") page_below_readable_memory()[256] = 1;
  if (action == "odd-address") page_below_readable_memory()[257] = 1;
  if (action == "stack-overflow") overflow_the_stack();
  if (action == "divide") divide_by_zero();
  if (action == "privileged") __asm__ volatile("hlt");
  if (action == "single-step") set_trap_flag();
  if (action == "debug-output") OutputDebugStringA("passes through\n");
  for (const raised_code& raised : raised_codes)
    if (action == raised.action) RaiseException(raised.code, 0, 0, nullptr);
  return nullptr;
}

}  // namespace ostrand
