// The fault handler on Windows: processor faults arrive as exceptions and
// are mapped by their code to a kind and a message, then end the process
// through the unhandled-error report.
//
// One vectored handler on both widths. x86-64 Windows has no per-thread
// chain of handler registrations; its frame-based handlers are found through
// tables, and the C++ runtime's catch-all handlers would catch a processor
// fault as a foreign exception. 32-bit Windows has the chain, but a handler
// registered there in main's frame sees a fault only after every handler
// registered later in deeper frames, the C runtime's and the system's own
// included, any of which may take it first. A vectored handler sees every
// exception first, before any frame-based handler, the same way on both
// widths and in WoW64. It lets the C++ runtime's own exceptions and
// debugger notifications pass untouched and ends the process on everything
// else.
#include <windows.h>

#include <cstdint>

#include "frame/fault.h"
#include "frame/internal/windows_stack.h"
#include "frame/report.h"

namespace ostrand::rt {
namespace {

volatile LONG handling_fault = 0;

// The program's one thread, which installed the handler. An exception on
// any other thread (the platform's own) is none of the program's faults.
DWORD program_thread = 0;

// The system's page size, asked when the handler is installed: 4 KiB on
// every Windows processor today, but the system says so, not this file.
std::uintptr_t page_size = 0;

// The codes that the C++ runtime raises for its own throws and unwinding.
constexpr DWORD cxx_throw = 0x20474343;
constexpr DWORD cxx_unwind = 0x21474343;
constexpr DWORD cxx_forced_unwind = 0x22474343;
// A debugger's notifications: debug output, console control, thread names.
constexpr DWORD debug_print = 0x40010006;
constexpr DWORD debug_print_wide = 0x4001000A;
constexpr DWORD debug_control_c = 0x40010005;
constexpr DWORD thread_name = 0x406D1388;

bool passes_through(DWORD code) {
  switch (code) {
  case cxx_throw:
  case cxx_unwind:
  case cxx_forced_unwind:
  case debug_print:
  case debug_print_wide:
  case debug_control_c:
  case thread_name: return true;
  default: return false;
  }
}

// Whether `address` can be read. This is the question IsBadCodePtr answers,
// asked of the memory map, so that the handler raises no exception of its
// own to find out.
bool is_readable(std::uintptr_t address) {
  MEMORY_BASIC_INFORMATION region{};
  // The platform reports the address as an integer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* const where = reinterpret_cast<const void*>(address);
  if (VirtualQuery(where, &region, sizeof region) == 0) return false;
  constexpr DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY |
                             PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                             PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && (region.Protect & readable) != 0 &&
         (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

fault_condition classify_fault(const EXCEPTION_RECORD& record) {
  switch (record.ExceptionCode) {
  case EXCEPTION_ACCESS_VIOLATION: {
    // The address of the inaccessible data: a stack overflow touches an
    // aligned word a page below memory that is still there.
    const std::uintptr_t address = record.ExceptionInformation[1];
    if (address % 4 == 0 && is_readable(address + page_size))
      return faults::stack_overflow;
    return faults::access_violation;
  }
  case EXCEPTION_STACK_OVERFLOW: return faults::stack_overflow_exception;
  case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return faults::array_bounds_exceeded;
  case EXCEPTION_DATATYPE_MISALIGNMENT: return faults::datatype_misalignment;
  case EXCEPTION_INT_DIVIDE_BY_ZERO: return faults::int_divide_by_zero;
  case EXCEPTION_INT_OVERFLOW: return faults::int_overflow;
  case EXCEPTION_PRIV_INSTRUCTION: return faults::priv_instruction;
  case EXCEPTION_SINGLE_STEP: return faults::single_step;
  case EXCEPTION_INVALID_DISPOSITION: return faults::invalid_disposition;
  case EXCEPTION_NONCONTINUABLE_EXCEPTION:
    return faults::noncontinuable_exception;
  default: return faults::unhandled;
  }
}

// Never returns for a fault: finalisation, the report and exit(1) run on the
// faulting thread, the program's only one, on what is left of its stack
// (after an overflow, the stack kept back for this).
LONG CALLBACK fault_handler(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  if (passes_through(record.ExceptionCode) ||
      GetCurrentThreadId() != program_thread)
    return EXCEPTION_CONTINUE_SEARCH;
  // An exception while a fault is being reported is left to the handlers
  // that expect it; if none does, the platform ends the process.
  if (InterlockedExchange(&handling_fault, 1) != 0)
    return EXCEPTION_CONTINUE_SEARCH;
  const fault_condition fault = classify_fault(record);
  exception_occurrence occurrence;
  set_exception_c_msg(occurrence, *fault.kind, fault.message, 0, nullptr);
  last_chance_handler(occurrence);
}

}  // namespace

void install_fault_handler() {
  // No error dialog and no error report window, whatever happens.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
               SEM_NOOPENFILEERRORBOX);
  // The stack kept back for reporting an overflow: should Windows refuse
  // it, faults are still reported, and only a stack overflow may not be.
  ULONG guarantee = internal::stack_guarantee;
  SetThreadStackGuarantee(&guarantee);
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  page_size = system.dwPageSize;
  internal::guard_kept_back_stack(page_size);
  program_thread = GetCurrentThreadId();
  // Without the handler a fault would end the process with Windows' own
  // exception code instead of a report: the program does not start.
  if (AddVectoredExceptionHandler(1, fault_handler) == nullptr)
    raise_exception(PROGRAM_ERROR, "fault handler not installed");
}

}  // namespace ostrand::rt
