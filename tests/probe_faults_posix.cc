// Faults made on purpose, POSIX: each raises its signal for real where the
// processor can (probe.cc of its folder in arch/), or is sent to this thread
// with the code a fault would have.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frame/internal/fault_context.h"
#include "tests/probe_faults.h"
#include "tests/probe_processor.h"

namespace ostrand {
namespace {

// Sends this thread a signal that looks like a fault with `code`.
void inject(int signal, int code) {
  siginfo_t info;
  std::memset(&info, 0, sizeof info);
  info.si_signo = signal;
  info.si_code = code;
  syscall(SYS_rt_tgsigqueueinfo, getpid(), gettid(), signal, &info);
}

}  // namespace

const char* make_fault(const std::string& action) {
  if (action == "stack-overflow") overflow_the_stack();
  if (action == "wild-pointer") write_through_a_wild_pointer();
  if (action == "divide") return divide_by_zero();
  if (action == "trap") undefined_instruction();
  if (action == "misaligned") return misaligned_access();
  if (action == "bus-error") {
    std::FILE* const empty = std::tmpfile();
    auto* const page = static_cast<volatile char*>(
        mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, fileno(empty), 0));
    (void)page[0];
  }
  if (action == "beyond-alternate-stack") {  // must hit its guard page
    stack_t stack;
    sigaltstack(nullptr, &stack);
    auto* const bytes = static_cast<volatile char*>(stack.ss_sp);
    (void)(rt::internal::stack_grows_up() ? bytes[stack.ss_size] : bytes[-1]);
  }
  if (action == "int-overflow") inject(SIGFPE, FPE_INTOVF);
  if (action == "float-fault") inject(SIGFPE, FPE_FLTDIV);
  if (action == "privileged") inject(SIGILL, ILL_PRVOPC);
  if (action == "breakpoint") inject(SIGTRAP, TRAP_BRKPT);
  if (action == "single-step") inject(SIGTRAP, TRAP_TRACE);
  return nullptr;
}

}  // namespace ostrand
