// The fault handler on POSIX systems: processor faults arrive as signals,
// are mapped to a kind and a message, and end the process through the
// unhandled-error report. The same signals sent by another process, and
// every other signal (Ctrl-C, SIGTERM, SIGHUP), end the process by the
// signal, with no report. SIGPIPE and SIGXFSZ are ignored, so that a write
// to a closed pipe or past the file-size limit fails as DEVICE_ERROR. What
// differs per processor comes from its folder of arch/
// (frame/internal/fault_context.h).
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "frame/fault.h"
#include "frame/internal/fault_context.h"
#include "frame/report.h"

namespace ostrand::rt {
namespace {

// SIGTRAP too: a trap instruction (__builtin_trap on some processors, a
// division check on MIPS under qemu-user) is a fault of the program's own.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// Room for the handler, finalisation and the report when the main stack is
// exhausted (rounded up to whole pages), beside one guard page on the side
// the stack grows toward: overflowing the alternate stack faults instead of
// overwriting whatever lies beyond it.
constexpr std::size_t alternate_stack_room = std::size_t{64} * 1024;

// A fault this close to the stack pointer is taken for a stack overflow.
constexpr std::uintptr_t stack_reach = std::uintptr_t{64} * 1024;

volatile sig_atomic_t handling_fault = 0;

bool is_near(std::uintptr_t address, std::uintptr_t stack) {
  return stack != 0 && address + stack_reach >= stack &&
         address <= stack + stack_reach;
}

// Maps a signal with its si_code to a condition; `near_stack` tells whether
// the faulting address lies within reach of the stack pointer.
fault_condition classify_fault(int signal, int code, bool near_stack) {
  switch (signal) {
  case SIGSEGV:
    return near_stack ? faults::stack_overflow : faults::access_violation;
  case SIGBUS:
    if (code == BUS_ADRALN) return faults::datatype_misalignment;
    return faults::access_violation;
  case SIGFPE:
    if (code == FPE_INTDIV) return faults::int_divide_by_zero;
    if (code == FPE_INTOVF) return faults::int_overflow;
    return faults::unhandled;
  case SIGILL:
    if (code == ILL_PRVOPC) return faults::priv_instruction;
    return faults::unhandled;
  case SIGTRAP:
    if (code == TRAP_TRACE) return faults::single_step;
    return faults::unhandled;
  default: return faults::unhandled;
  }
}

// The condition a fault signal stands for: the processor's division check,
// where its own file tells that trap from others, then a signal the program
// raised itself, synchronously like a fault (the only code that does so is
// the C runtime's integer division helper on ARM, __aeabi_idiv0, which
// raises SIGFPE for a division by zero), then the signal and its code.
fault_condition classify(int signal, const siginfo_t& info,
                         const void* context) {
  if (internal::is_division_trap(signal, info, context))
    return faults::int_divide_by_zero;
  if (info.si_code <= 0)
    return signal == SIGFPE ? faults::int_divide_by_zero : faults::unhandled;
  const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
  return classify_fault(
      signal, info.si_code,
      is_near(address, internal::stack_pointer(info, context)));
}

// Runs on the alternate stack. The handler never returns: a fault ends the
// process through finalisation, the report and exit(1), none of which is
// async-signal-safe. That is sound here because every signal that reaches
// the code below is synchronous: the program's one thread faulted at an
// instruction of its own, or raised the signal itself, so no C library call
// was interrupted half-way by a signal from outside. SA_NODEFER keeps the
// signal unblocked while the handler runs, since it never returns to unblock
// it: a second fault during the report comes back here and ends the process at
// once, instead of being a blocked fault, which the kernel turns into a
// plain death by the signal.
void handle_fault(int signal, const siginfo_t* info, const void* context) {
  // A fault signal that another process sent (kill, sigqueue: si_code at or
  // below 0, another sender) is no processor fault and may arrive anywhere,
  // inside the C library too: it ends the process by that signal, as its
  // default action would have, and nothing else runs but asking for this
  // process's number.
  if (info->si_code <= 0 && info->si_pid != getpid()) {
    ::signal(signal, SIG_DFL);
    raise(signal);  // not blocked (SA_NODEFER): the process ends here
    return;
  }
  if (handling_fault != 0) _exit(1);  // a fault while reporting one
  handling_fault = 1;
  const fault_condition fault = classify(signal, *info, context);
  exception_occurrence occurrence;
  set_exception_c_msg(occurrence, *fault.kind, fault.message, 0, nullptr);
  last_chance_handler(occurrence);
}

// The handler's entry clears alignment checking before anything else runs:
// it has no locals, so that not even the sanitizers' bookkeeping of a stack
// frame, which makes unaligned stores, comes first.
// Its parameters are those sigaction gives a handler.
__attribute__((no_sanitize("address", "undefined"))) void fault_handler(
    // cppcheck-suppress constParameterCallback
    int signal, siginfo_t* info, void* context) {
  internal::clear_alignment_check();
  handle_fault(signal, info, context);
}

// The stack is mapped, not static, so that its guard page is no hole in the
// program's data. Its pages are the system's, asked at run time (4 KiB to
// 64 KiB on the processors Debian builds for): a guard of a guessed size
// would be rounded up over the stack itself, or leave part of a page
// unguarded. It is set up whole, its guard included, or not at all: should
// the system refuse a step (an address-space limit, a sandbox that filters
// the calls), faults are still handled on the main stack, and only a stack
// overflow, which leaves no stack to handle it on, cannot be.
void install_alternate_stack() {
  const long answered = sysconf(_SC_PAGESIZE);
  if (answered <= 0) return;
  const auto page = static_cast<std::size_t>(answered);
  const std::size_t size = (alternate_stack_room + page - 1) / page * page;
  const std::size_t mapped = page + size;
  void* const base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) return;
  char* const first = static_cast<char*>(base);
  const bool grows_up = internal::stack_grows_up();
  char* const guard = grows_up ? first + size : first;
  stack_t stack{};
  stack.ss_sp = grows_up ? first : first + page;
  stack.ss_size = size;
  if (mprotect(guard, page, PROT_NONE) != 0 ||
      sigaltstack(&stack, nullptr) != 0)
    munmap(base, mapped);
}

}  // namespace

void install_fault_handler() {
  install_alternate_stack();

  struct sigaction action = {};
  action.sa_sigaction = fault_handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigset_t faults;
  sigemptyset(&faults);
  bool installed = true;
  for (const int signal : fault_signals) {
    installed = sigaction(signal, &action, nullptr) == 0 && installed;
    sigaddset(&faults, signal);
  }
  // A fault signal blocked by whoever started us would turn a fault into a
  // plain death by the signal.
  installed = sigprocmask(SIG_UNBLOCK, &faults, nullptr) == 0 && installed;

  // A write to a closed pipe or past the file-size limit fails with an error
  // (DEVICE_ERROR) instead of killing the process.
  installed = signal(SIGPIPE, SIG_IGN) != SIG_ERR && installed;
  installed = signal(SIGXFSZ, SIG_IGN) != SIG_ERR && installed;

  // Without them a fault, or a write that fails, would end the process by a
  // signal instead of with a report: the program does not start.
  if (!installed) raise_exception(PROGRAM_ERROR, "fault handler not installed");
}

}  // namespace ostrand::rt
