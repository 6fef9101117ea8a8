/*
 * Turns processor faults and std::terminate into exception occurrences that are handed to
 * last_chance_handler. install_fault_handler routes four signals to fault_handler on a separate
 * stack; the handler compares the fault address with the interrupted stack pointer and lets
 * classify_fault choose the condition and message. A flag shared between handler runs stops a
 * fault during reporting from starting another report.
 */
#include "runtime/fault.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>

#include "runtime/report.h"

namespace rt {
namespace {

// Room for the handler, finalisation and the report when the main stack is
// exhausted.
constexpr std::size_t alternate_stack_size = std::size_t{64} * 1024;
alignas(16) char alternate_stack[alternate_stack_size];

// A fault this close to the stack pointer is taken for a stack overflow.
constexpr std::uintptr_t stack_reach = std::uintptr_t{64} * 1024;

volatile sig_atomic_t handling_fault = 0;

std::uintptr_t stack_pointer(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
#elif defined(__aarch64__)
  return machine->sp;
#else
  (void)machine;
  return 0;
#endif
}

// A stack of 0 means the pointer is unknown and nothing is near it. Otherwise the distance may be
// up to 65536 bytes either way: for a stack at 0x70000000, 0x6FFF0000 is near and 0x6FFEFFFF is
// not.
bool is_near(std::uintptr_t address, std::uintptr_t stack) {
  return stack != 0 && address + stack_reach >= stack &&
         address <= stack + stack_reach;
}

// Alignment checking, if the faulting code had turned it on, would stay on
// in the handler and fault again on the report's own unaligned accesses.
void clear_alignment_check() {
#if defined(__x86_64__)
  __asm__ volatile("pushf; andl $~0x40000, (%%rsp); popf" ::: "memory", "cc");
#endif
}

void fault_handler(int signal, siginfo_t* info, void* context) {
  clear_alignment_check();
  // Uses _exit rather than exit, so no exit processing runs in a process that has already faulted
  // twice.
  if (handling_fault != 0) _exit(1);  // a fault while reporting one
  handling_fault = 1;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const fault_condition fault = classify_fault(
      signal, info->si_code, is_near(address, stack_pointer(context)));
  exception_occurrence occurrence;
  set_exception_c_msg(occurrence, *fault.kind, fault.message, 0, nullptr);
  last_chance_handler(occurrence);
}

[[noreturn]] void terminate_handler() {
  // A current exception has its own report; only a terminate without one becomes PROGRAM_ERROR
  // here.
  if (std::current_exception() != nullptr) unhandled_exception_terminate();
  exception_occurrence occurrence;
  set_exception_msg(occurrence, PROGRAM_ERROR, "terminate called");
  last_chance_handler(occurrence);
}

}  // namespace

// near_stack matters for SIGSEGV alone. Codes not singled out fall back to the access violation
// for SIGBUS and to "unhandled signal" for SIGFPE and SIGILL.
fault_condition classify_fault(int signal, int code, bool near_stack) {
  constexpr fault_condition unhandled{&PROGRAM_ERROR, "unhandled signal"};
  constexpr fault_condition access_violation{&PROGRAM_ERROR,
                                             "EXCEPTION_ACCESS_VIOLATION"};
  switch (signal) {
  case SIGSEGV:
    if (near_stack)
      return {&STORAGE_ERROR, "stack overflow (or erroneous memory access)"};
    return access_violation;
  case SIGBUS:
    if (code == BUS_ADRALN)
      return {&CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"};
    return access_violation;
  case SIGFPE:
    if (code == FPE_INTDIV)
      return {&CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"};
    if (code == FPE_INTOVF)
      return {&CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW"};
    return unhandled;
  case SIGILL:
    if (code == ILL_PRVOPC)
      return {&PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION"};
    return unhandled;
  default: return unhandled;
  }
}

void install_fault_handler() {
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = fault_handler;
  // SA_ONSTACK lets the handler run when the main stack is exhausted. SA_NODEFER leaves the signal
  // unblocked, so a repeated fault reaches the handling_fault test instead of killing the process
  // by signal.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    sigaction(signal, &action, nullptr);

  // With SIGPIPE ignored, writing to a broken pipe fails with an error the program can report,
  // rather than ending the process.
  signal(SIGPIPE, SIG_IGN);
  std::set_terminate(terminate_handler);
}

}  // namespace rt
