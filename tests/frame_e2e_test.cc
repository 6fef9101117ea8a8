// Start-up, shutdown, the unhandled-error report and faults, run as real
// processes: standard output, standard error and exit status, byte for byte.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/process.h"

namespace ostrand {
namespace {

using testing_support::output_kind;
using testing_support::run_options;
using testing_support::run_program;
using testing_support::run_result;

const std::string probe = FRAME_PROBE_PATH;
const std::string program = OSTRAND_PATH;

struct probe_case {
  const char* action;
  std::string out;
  std::string err;
  int status;
};

void run_probe_cases(const probe_case* first, const probe_case* last,
                     const std::vector<int>& blocked = {}) {
  for (const probe_case* c = first; c != last; ++c) {
    SCOPED_TRACE(c->action);
    run_options options;
    options.arguments = {c->action};
    options.blocked_signals = blocked;
    const run_result result = run_program(probe, "", options);
    EXPECT_EQ(result.out, c->out);
    EXPECT_EQ(result.err, c->err);
    EXPECT_EQ(result.status, c->status);
    EXPECT_EQ(result.signal, 0);
  }
}

TEST(Frame, EveryRoadEndsAsItShould) {
  // Built in place, not as a sum of temporaries: GCC 14's link-time
  // optimiser otherwise warns of a copy from the short-string buffer on a
  // path the report's 225 characters never take (-Wstringop-overread).
  std::string long_report = "\nraised PROGRAM_ERROR : ";
  long_report.append(200, 'm').append("\n");
  const probe_case cases[] = {
      // A normal end: the partial line gets its line mark, status 0.
      {"", "abc\n", "", 0},
      {"finalize-twice", "abc\n", "", 0},
      // The report: message cut to 200, CR left out, no " : " when empty.
      {"long-message", "abc\n", long_report, 1},
      {"cr-message", "abc\n", "\nraised CONSTRAINT_ERROR : ab\nc\n", 1},
      {"empty-message", "abc\n", "\nraised STORAGE_ERROR\n", 1},
      // A finaliser's failure after a normal end: every finaliser still
      // runs, and the first failure's message is kept.
      {"finalizer-fails", "abc\n",
       "final\n\nraised PROGRAM_ERROR : closing failed\n", 1},
      {"finalizer-fails-empty", "abc\n",
       "\nraised PROGRAM_ERROR : "
       "exception QOR.IO_EXCEPTIONS.END_ERROR raised during finalization\n",
       1},
      // A finaliser's failure on the unhandled path: the report names the
      // condition that ended the program.
      {"finalizer-fails-unhandled", "abc\n",
       "\nraised QOR.IO_EXCEPTIONS.DATA_ERROR : the first\n", 1},
      {"foreign", "abc\n", "\nraised PROGRAM_ERROR : boom\n", 1},
      {"foreign-unknown", "abc\n",
       "\nraised PROGRAM_ERROR : unknown C++ exception\n", 1},
      // Faults.
      {"wild-pointer", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n", 1},
      {"trap", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n", 1},
  };
  run_probe_cases(std::begin(cases), std::end(cases));
}

// The faults the probe cannot make for real, sent by the probe to itself
// as their signals with a fault's code (rt_tgsigqueueinfo), blocked or
// not: the report names each by its code. qemu-user takes such a signal
// for a fault of its own and ends itself (qemu 10: "QEMU internal SIGFPE
// {code=INTOVF, ...}"): under it the cases it ends are skipped, each
// named; they run natively, and on Windows with its own codes.
TEST(Frame, FaultsSentAsSignalsAreReportedByTheirCodes) {
  const probe_case cases[] = {
      {"int-overflow", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_INT_OVERFLOW\n", 1},
      {"privileged", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_PRIV_INSTRUCTION\n", 1},
      {"breakpoint", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n", 1},
      {"single-step", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_SINGLE_STEP\n", 1},
      {"float-fault", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n",
       1},
  };
  const std::vector<int> blocked[] = {{}, {SIGFPE, SIGILL, SIGTRAP}};
  std::vector<bool> ended(std::size(cases));
  std::string ended_names;
  for (const std::vector<int>& signals : blocked) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // A case the emulator ended is not run again with its signals blocked.
      if (ended[i]) continue;
      const probe_case& c = cases[i];
      SCOPED_TRACE(c.action);
      run_options options;
      options.arguments = {c.action};
      options.blocked_signals = signals;
      const run_result result = run_program(probe, "", options);
      if (result.err.starts_with("qemu-") &&
          result.err.find(": QEMU internal SIG") != std::string::npos) {
        std::cout << "skipped: probe " << c.action
                  << ": qemu-user ends itself on a fault's signal sent with "
                     "a fault's code ("
                  << result.err.substr(0, result.err.find('\n')) << ")\n";
        ended[i] = true;
        if (!ended_names.empty()) ended_names += ", ";
        ended_names += c.action;
        continue;
      }
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.signal, 0);
    }
  }
  if (!ended_names.empty())
    GTEST_SKIP() << "qemu-user ended itself instead of delivering "
                 << ended_names;
}

// A failed check of the C++ library (here a bound of std::array) ends with
// the report, naming the check's header, line and condition.
TEST(Frame, AFailedLibraryCheckIsReported) {
  run_options options;
  options.arguments = {"library-check"};
  const run_result result = run_program(probe, "", options);
  EXPECT_EQ(result.out, "abc\n");
  EXPECT_TRUE(result.err.starts_with("\nraised PROGRAM_ERROR : array:"))
      << result.err;
  EXPECT_TRUE(result.err.ends_with(" __n < this->size()\n")) << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.signal, 0);
}

// A stack overflow is told from a wild pointer by the stack pointer in the
// signal context; where the processor's folder does not say where that is
// (arch/generic), the overflow is reported as an access violation, and the
// case is skipped with the reason.
void run_stack_overflow(std::string_view cannot) {
  run_options options;
  options.arguments = {"stack-overflow"};
  const run_result result = run_program(probe, "", options);
  if (!cannot.empty() &&
      result.err == "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n")
    GTEST_SKIP() << cannot;
  EXPECT_EQ(result.out, "abc\n");
  EXPECT_EQ(result.err,
            "\nraised STORAGE_ERROR : stack overflow (or erroneous memory "
            "access)\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.signal, 0);
}

TEST(Frame, StackOverflowIsReportedAsSuch) {
  run_stack_overflow(OSTRAND_CANNOT_STACK_OVERFLOW);
}

// The alternate stack, where faults are handled, has a guard page on the
// side it grows toward: touching it faults instead of reading whatever lies
// there. Where the kernel (or qemu-user, for some processors) mapped the
// alternate stack within 64 KiB of the main stack, the fault is taken for a
// stack overflow. The frame's cases run again under qemu-user with each
// page size the processor's kernels use (its folder's page_sizes, asked of
// the emulator with QEMU_PAGESIZE): the programs then see that size.
TEST(Frame, TheAlternateStackHasAGuardPage) {
  if (const char* const asked = std::getenv("QEMU_PAGESIZE")) {
    EXPECT_EQ(sysconf(_SC_PAGESIZE), std::atol(asked));
  }
  run_options options;
  options.arguments = {"beyond-alternate-stack"};
  const run_result result = run_program(probe, "", options);
  EXPECT_EQ(result.out, "abc\n");
  EXPECT_TRUE(
      result.err == "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n" ||
      result.err ==
          "\nraised STORAGE_ERROR : stack overflow (or erroneous memory "
          "access)\n")
      << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.signal, 0);
}

// The faults that depend on the processor, made for real. The processor's
// folder names the faults it cannot make (`cannot`, with the reason): the
// probe's failing to make one of those (it says so, or the emulator ends
// instead of delivering it) is skipped with the folder's reason, and its
// making one after all (on a machine that runs the processor natively, say)
// passes, and says so. The probe's failing to make any other fault fails.
void run_processor_fault(const probe_case& c, std::string_view cannot,
                         const std::vector<int>& blocked = {}) {
  run_options options;
  options.arguments = {c.action};
  options.blocked_signals = blocked;
  const run_result result = run_program(probe, "", options);
  const bool made = result.out == c.out && result.err == c.err &&
                    result.status == c.status && result.signal == 0;
  if (!made && !cannot.empty()) {
    const std::string said = result.out + result.err;
    GTEST_SKIP() << cannot << " (" << said.substr(0, said.find('\n')) << ")";
  }
  if (result.status == 77) {
    ADD_FAILURE() << "the probe could not make a fault this processor "
                     "makes: "
                  << result.out;
    return;
  }
  if (!cannot.empty() && blocked.empty())
    std::cout << "expected skip not needed: " << c.action
              << " was made, although arch/ says: " << cannot << "\n";
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.signal, 0);
}

// The fault, then again with its signals blocked where it was made.
void run_processor_fault_blocked_too(const probe_case& c,
                                     std::string_view cannot,
                                     const std::vector<int>& blocked) {
  run_processor_fault(c, cannot);
  if (!testing::Test::IsSkipped()) run_processor_fault(c, cannot, blocked);
}

TEST(Frame, DivisionByZeroIsReportedWhereItTraps) {
  run_processor_fault_blocked_too(
      {"divide", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_INT_DIVIDE_BY_ZERO\n", 1},
      OSTRAND_CANNOT_DIVIDE, {SIGFPE, SIGTRAP});
}

TEST(Frame, MisalignedAccessIsReportedWhereItFaults) {
  run_processor_fault_blocked_too(
      {"misaligned", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_DATATYPE_MISALIGNMENT\n", 1},
      OSTRAND_CANNOT_MISALIGNED, {SIGBUS});
}

// A read past the end of a mapped file (SIGBUS) is an access violation.
TEST(Frame, AReadPastAMappedFilesEndIsAnAccessViolation) {
  run_processor_fault_blocked_too(
      {"bus-error", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n", 1},
      OSTRAND_CANNOT_BUS_ERROR, {SIGBUS});
}

const std::string complete_input = "5\n8\n3\n-12\n5\n2147483647\n-2147483648\n";

// A system that refuses part of the fault handler's set-up (a sandbox's
// system-call filter): without the guard page, and so without the stack
// kept for reporting a stack overflow, the program runs and reports other
// faults as ever; without the handler itself it stops at start-up with a
// report, since a fault could no longer end with one.
TEST(Frame, WhatTheSystemRefusesOfTheFaultHandler) {
  if (!OSTRAND_SYSCALL_FILTERS_APPLY)
    GTEST_SKIP() << "the sanitizers, or the emulator running this build, make "
                    "the system calls filtered here themselves";
  using failing_call = run_options::failing_call;
  const std::string complete = run_program(program, complete_input).out;
  for (const failing_call& call :
       {failing_call{SYS_mprotect, 2, PROT_NONE, ENOMEM},
        failing_call{SYS_sigaltstack, {}, 0, ENOMEM}}) {
    SCOPED_TRACE(call.number);
    run_options options;
    options.failing_syscall = call;
    const run_result result = run_program(program, complete_input, options);
    EXPECT_EQ(result.out, complete);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    options.arguments = {"wild-pointer"};
    const run_result fault = run_program(probe, "", options);
    EXPECT_EQ(fault.out, "abc\n");
    EXPECT_EQ(fault.err,
              "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n");
    EXPECT_EQ(fault.status, 1);
  }
  run_options refused;
  refused.failing_syscall = failing_call{SYS_rt_sigaction, 0, SIGSEGV, EINVAL};
  const run_result result = run_program(program, complete_input, refused);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "\nraised PROGRAM_ERROR : fault handler not installed\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.signal, 0);
}

struct limit_case {
  const char* limit;
  bool runs;
};

TEST(Frame, HeapCapDecidesWhetherTheProgramStarts) {
  // The caps of 10 and 11 kilobytes, either side of the least the dialogue
  // needs, are dialogue cases that every runner of the program shares.
  const limit_case cases[] = {
      {"0", false},   {"-1", false},     {"-4", false},
      {"-5", false},  {"abc", false},    {"", false},
      {"1e3", false}, {"4194304", true}, {"99999999999999999999", true},
      {" 64", true},  {"64kb", true},
  };
  const std::string input = "1\n2\n3\n4\n5\n6\n7\n";
  const run_result uncapped = run_program(program, input);
  ASSERT_EQ(uncapped.status, 0);
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.limit);
    run_options options;
    options.environment = {std::string("VARNEL_MEMORY_LIMIT=") + c.limit};
    const run_result result = run_program(program, input, options);
    if (c.runs) {
      EXPECT_EQ(result.out, uncapped.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
    } else {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                "\nraised STORAGE_ERROR : heap memory limit exceeded\n");
      EXPECT_EQ(result.status, 1);
    }
  }
}

// A fault signal that whoever started the program left blocked would turn a
// fault into a plain death by the signal.
TEST(Frame, FaultsAreReportedThoughTheirSignalsWereBlocked) {
  const probe_case cases[] = {
      {"wild-pointer", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n", 1},
      {"trap", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n", 1},
  };
  run_probe_cases(std::begin(cases), std::end(cases),
                  {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP});
}

// Standard output is unbuffered: a file holds every byte written, after a
// normal end and after a report alike, exactly as a pipe receives them.
TEST(Frame, OutputToAFileHoldsEveryLineOnBothRoads) {
  struct road {
    std::string input;
    int status;
  };
  const road roads[] = {{complete_input, 0}, {"1\n", 1}};
  run_options to_file;
  to_file.output = output_kind::REGULAR_FILE;
  for (const road& r : roads) {
    SCOPED_TRACE(r.input);
    const run_result piped = run_program(program, r.input);
    const run_result filed = run_program(program, r.input, to_file);
    EXPECT_EQ(filed.status, r.status);
    EXPECT_EQ(piped.status, r.status);
    EXPECT_EQ(filed.out, piped.out);
    EXPECT_EQ(filed.err, piped.err);
  }
}

// A write past the file-size limit (ulimit -f) fails as any failed write
// does, with SIGXFSZ at its default action as a shell leaves it; the
// report's own write to a limited standard error goes unnoticed, and the
// status is still 1.
TEST(Frame, WritesPastTheFileSizeLimitFailAsDeviceErrors) {
  const std::string complete = run_program(program, complete_input).out;
  ASSERT_GT(complete.size(), 100U);
  const std::string report =
      "\nraised QOR.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:1083\n";
  for (const std::size_t limit :
       {std::size_t{0}, std::size_t{100}, complete.size() - 1}) {
    SCOPED_TRACE(limit);
    run_options options;
    options.output = output_kind::REGULAR_FILE;
    options.file_size_limit = limit;
    const run_result result = run_program(program, complete_input, options);
    EXPECT_EQ(result.out, complete.substr(0, limit));
    EXPECT_EQ(result.err, report);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.signal, 0);

    options.error_with_output = true;
    const run_result both = run_program(program, complete_input, options);
    EXPECT_EQ(both.out, complete.substr(0, limit));
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.signal, 0);
  }
}

enum class ending : std::uint8_t { COMPLETE, HEAP_EXHAUSTED, BEFORE_MAIN };

// How a run under an address-space limit ended: with the complete output,
// with the heap-exhausted report after part of it, or otherwise, which may
// only happen before main.
ending classify(const run_result& result, const std::string& complete) {
  if (result.status == 0 && result.out == complete && result.err.empty())
    return ending::COMPLETE;
  if (result.status == 1 &&
      result.err == "\nraised STORAGE_ERROR : heap exhausted\n" &&
      complete.starts_with(result.out))
    return ending::HEAP_EXHAUSTED;
  return ending::BEFORE_MAIN;
}

// Raises the limit until 64 runs in a row complete: in large steps until
// main is reached, then back one large step and on page by page. Every run
// that does not reach main must lie below every run that did.
void sweep_address_space(const std::string& complete, const char* tunables) {
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t coarse = 16 * page;
  constexpr std::uint64_t ceiling = std::uint64_t{1} << 30;
  run_options options;
  options.environment = {std::string("GLIBC_TUNABLES=") + tunables};
  std::uint64_t step = coarse;
  bool reached_main = false;
  int complete_in_a_row = 0;
  std::uint64_t limit = std::uint64_t{256} * 1024;
  for (; complete_in_a_row < 64 && limit < ceiling; limit += step) {
    options.address_space_limit = limit;
    const run_result result = run_program(program, complete_input, options);
    const ending end = classify(result, complete);
    if (end == ending::BEFORE_MAIN) {
      EXPECT_FALSE(reached_main)
          << "limit " << limit << " status " << result.status << " signal "
          << result.signal << " err " << result.err;
      EXPECT_EQ(result.out, "") << "limit " << limit;
      continue;
    }
    if (step == coarse) {
      step = page;
      limit -= coarse;
      continue;
    }
    reached_main = true;
    complete_in_a_row = end == ending::COMPLETE ? complete_in_a_row + 1 : 0;
  }
  EXPECT_EQ(complete_in_a_row, 64) << "no complete run below " << limit;
}

// Address-space limits (prlimit --as) from below what the C library's own
// start-up needs to past every allocation of a complete run, with the C
// heap's default top padding and with none. A run that reaches main ends
// with the complete output and status 0, or with the heap-exhausted report
// and status 1, also when the C heap has nothing left to raise it with.
// Below some limit the C library dies in its start-up, before main: no
// fault handler exists yet, so it dies by a signal or with the library's own
// message.
TEST(Frame, AnAddressSpaceLimitEndsWithTheOutputOrTheHeapReport) {
  if (!OSTRAND_ADDRESS_LIMITS_APPLY)
    GTEST_SKIP() << "the sanitizers, or the emulator running this build, "
                    "reserve more address space than any limit";
  const run_result complete = run_program(program, complete_input);
  ASSERT_EQ(complete.status, 0);
  for (const char* tunables : {"", "glibc.malloc.top_pad=0"}) {
    SCOPED_TRACE(tunables);
    sweep_address_space(complete.out, tunables);
  }
}

}  // namespace
}  // namespace ostrand
