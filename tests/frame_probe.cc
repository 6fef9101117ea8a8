// A program with the real start-up and shutdown around a chosen action in
// place of the dialogue, so that every road of the frame can be run: the
// report's message rules, finalisation failures, and faults made on purpose.
// Every action first leaves "abc" as a partial line on standard output.
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/finalization.h"
#include "frame/report.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "textio/text_io.h"

namespace ostrand {
namespace {

class failing_finalizer final : public rt::finalizable {
 public:
  explicit failing_finalizer(const char* message) : message_(message) {}
  void finalize() override { rt::raise_exception(rt::END_ERROR, message_); }

 private:
  const char* message_;
};

class counting_finalizer final : public rt::finalizable {
 public:
  void finalize() override {
    text_io::put_line(text_io::standard_err, "final");
  }
};

failing_finalizer fails_with_message("closing failed");
failing_finalizer fails_without_message("");
counting_finalizer counts;

volatile int zero = 0;
volatile int seven = 7;
int* volatile wild = reinterpret_cast<int*>(16);

int recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;  // never: the stack runs out first
  return recurse(depth + 1) + frame[0];
}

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
__attribute__((no_sanitize("undefined"))) void divide_by_zero() {
  zero = seven / zero;
}

__attribute__((no_sanitize("undefined"))) void misaligned_access() {
#if defined(__x86_64__)
  // Turn on alignment checking, then read an int from an odd address.
  constexpr unsigned long long alignment_check_flag = 1ULL << 18;
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() |
                                 alignment_check_flag);
  alignas(8) static char bytes[16];
  volatile int* const odd = reinterpret_cast<volatile int*>(bytes + 1);
  (void)*odd;
#endif
  inject(SIGBUS, BUS_ADRALN);
}

const char* chosen_action = "";

void act() {
  const std::string action = chosen_action;
  text_io::put(text_io::standard_out, "abc");
  if (action == "long-message")
    rt::raise_exception(rt::PROGRAM_ERROR, std::string(250, 'm'));
  if (action == "cr-message")
    rt::raise_exception(rt::CONSTRAINT_ERROR, "a\rb\nc\r");
  if (action == "empty-message") rt::raise_exception(rt::STORAGE_ERROR, "");
  if (action == "finalizer-fails") {  // runs from the last registered
    rt::register_final(fails_without_message);
    rt::register_final(fails_with_message);
    rt::register_final(counts);
  }
  if (action == "finalizer-fails-unhandled") {
    rt::register_final(fails_with_message);
    rt::raise_exception(rt::DATA_ERROR, "the first");
  }
  if (action == "finalizer-fails-empty")
    rt::register_final(fails_without_message);
  if (action == "finalize-twice") {
    rt::finalize_units();
    rt::finalize_units();
  }
  if (action == "foreign") throw std::runtime_error("boom");
  if (action == "stack-overflow") recurse(0);
  if (action == "wild-pointer") *wild = 1;
  if (action == "divide") divide_by_zero();
  if (action == "trap") __builtin_trap();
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

}  // namespace
}  // namespace ostrand

using ostrand::act;
using ostrand::chosen_action;

int main(int argc, char** argv, char** envp) {
  chosen_action = argc > 1 ? argv[1] : "";
  return ostrand::rt::run_main(argc, argv, envp, act);
}
