// Faults made on purpose, POSIX: each raises its signal for real where the
// processor can, or is sent to this thread with the code a fault would have.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/probe_faults.h"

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

// The faults below are made on purpose: the sanitizers must let the
// processor see them.
// An instruction the processor does not define: SIGILL, ILL_ILLOPN or
// ILL_ILLOPC, which no row of the table names.
void undefined_instruction() {
#if defined(__aarch64__)
  __asm__ volatile(".inst 0x00000000");  // udf #0
#else
  __builtin_trap();  // ud2 on x86-64
#endif
}

__attribute__((no_sanitize("undefined"))) void misaligned_access() {
#if defined(__aarch64__)
  // An exclusive load from an odd address faults whatever the settings.
  alignas(8) static char bytes[16];
  unsigned long value;
  __asm__ volatile("ldxr %0, [%1]" : "=r"(value) : "r"(bytes + 1) : "memory");
  (void)value;
#elif defined(__x86_64__)
  // Turn on alignment checking, then read an int from an odd address.
  constexpr unsigned long long alignment_check_flag = 1ULL << 18;
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() |
                                 alignment_check_flag);
  // Without this the compiler may read before the flag is set.
  __asm__ volatile("" ::: "memory");
  alignas(8) static char bytes[16];
  volatile int* const odd = reinterpret_cast<volatile int*>(bytes + 1);
  (void)*odd;
#else
  // No misaligned access that faults for sure: the signal a fault would send.
  inject(SIGBUS, BUS_ADRALN);
#endif
}

}  // namespace

void make_fault(const std::string& action) {
  if (action == "stack-overflow") overflow_the_stack();
  if (action == "wild-pointer") write_through_a_wild_pointer();
  if (action == "divide") divide_by_zero();
  if (action == "trap") undefined_instruction();
  if (action == "misaligned") misaligned_access();
  if (action == "bus-error") {
    std::FILE* const empty = std::tmpfile();
    auto* const page = static_cast<volatile char*>(
        mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(empty), 0));
    (void)page[0];
  }
  if (action == "below-alternate-stack") {  // must hit its guard page
    stack_t stack;
    sigaltstack(nullptr, &stack);
    (void)static_cast<volatile char*>(stack.ss_sp)[-1];
  }
  if (action == "int-overflow") inject(SIGFPE, FPE_INTOVF);
  if (action == "float-fault") inject(SIGFPE, FPE_FLTDIV);
  if (action == "privileged") inject(SIGILL, ILL_PRVOPC);
}

}  // namespace ostrand
