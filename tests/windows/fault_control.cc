// The control of the Windows fault cases: each fault the frame probe makes,
// made the same way with nothing of the program around it, and the
// exception code the platform raises for it printed as "code XXXXXXXX".
// Where that is not the fault's own code (an emulator that reports one
// fault as another), the probe must report the code raised instead, and
// its report of the fault itself cannot be shown there.
#include <windows.h>

#include <cstdio>

#include "tests/probe_faults.h"

namespace {

LONG CALLBACK print_code(EXCEPTION_POINTERS* pointers) {
  char line[32];
  const int length = std::snprintf(line, sizeof line, "code %08lx\n",
                                   pointers->ExceptionRecord->ExceptionCode);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length),
            &written, nullptr);
  ExitProcess(0);
}

// Wine keeps the main thread's one guard page at the very end of its
// stack, where no handler has the stack to run: a guard page 64 KiB above
// it, as the program sets one, makes an overflow arrive while a handler
// can still run. On Windows the page is not committed yet and this
// changes nothing.
void guard_above_the_stack_end() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(&region, &region, sizeof region) == 0) return;
  char* const end = static_cast<char*>(region.AllocationBase);
  DWORD old = 0;
  const std::size_t page = system.dwPageSize;
  VirtualProtect(end + 2 * page + std::size_t{64} * 1024, page,
                 PAGE_READWRITE | PAGE_GUARD, &old);
}

}  // namespace

int main(int argc, char** argv) {
  guard_above_the_stack_end();
  AddVectoredExceptionHandler(1, print_code);
  if (argc > 1) ostrand::make_fault(argv[1]);
  return 1;  // no fault came
}
