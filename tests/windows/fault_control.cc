// The control of the Windows fault cases: each fault the frame probe makes,
// made the same way with nothing of the program around it, and the
// exception code the platform raises for it printed as "code XXXXXXXX".
// Where that is not the fault's own code (an emulator that reports one
// fault as another), the probe must report the code raised instead, and
// its report of the fault itself cannot be shown there.
#include <windows.h>

#include <cstdio>

#include "frame/internal/windows_stack.h"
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

}  // namespace

int main(int argc, char** argv) {
  // The guard page the program sets, which Wine needs for an overflow to
  // arrive while a handler can still run.
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  ostrand::rt::internal::guard_kept_back_stack(system.dwPageSize);
  AddVectoredExceptionHandler(1, print_code);
  if (argc > 1) ostrand::make_fault(argv[1]);
  return 1;  // no fault came
}
