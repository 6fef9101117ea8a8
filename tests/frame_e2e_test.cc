// Start-up, shutdown, the unhandled-error report and faults, run as real
// processes: standard output, standard error and exit status, byte for byte.
#include <string>

#include "gtest/gtest.h"
#include "tests/support/process.h"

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

TEST(Frame, EveryRoadEndsAsItShould) {
  const probe_case cases[] = {
      // A normal end: the partial line gets its line mark, status 0.
      {"", "abc\n", "", 0},
      {"finalize-twice", "abc\n", "", 0},
      // The report: message cut to 200, CR left out, no " : " when empty.
      {"long-message", "abc\n",
       "\nraised PROGRAM_ERROR : " + std::string(200, 'm') + "\n", 1},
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
      {"foreign", "abc\n", "\nraised PROGRAM_ERROR : boom\n", 1},
      // Faults.
      {"stack-overflow", "abc\n",
       "\nraised STORAGE_ERROR : stack overflow (or erroneous memory "
       "access)\n",
       1},
      {"wild-pointer", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n", 1},
      {"bus-error", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_ACCESS_VIOLATION\n", 1},
      {"misaligned", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_DATATYPE_MISALIGNMENT\n", 1},
      {"divide", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_INT_DIVIDE_BY_ZERO\n", 1},
      {"int-overflow", "abc\n",
       "\nraised CONSTRAINT_ERROR : EXCEPTION_INT_OVERFLOW\n", 1},
      {"privileged", "abc\n",
       "\nraised PROGRAM_ERROR : EXCEPTION_PRIV_INSTRUCTION\n", 1},
      {"trap", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n", 1},
      {"float-fault", "abc\n", "\nraised PROGRAM_ERROR : unhandled signal\n",
       1},
  };
  for (const probe_case& c : cases) {
    SCOPED_TRACE(c.action);
    run_options options;
    options.arguments = {c.action};
    const run_result result = run_program(probe, "", options);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.signal, 0);
  }
}

struct limit_case {
  const char* limit;
  bool runs;
};

TEST(Frame, HeapCapDecidesWhetherTheProgramStarts) {
  const limit_case cases[] = {
      {"0", false},  {"10", false},     {"-1", false},
      {"-4", false}, {"-5", false},     {"abc", false},
      {"11", true},  {"4194304", true}, {"99999999999999999999", true},
      {" 64", true},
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

TEST(Frame, OutputToAFileHoldsEveryLineOnBothRoads) {
  run_options options;
  options.output = output_kind::REGULAR_FILE;
  const run_result failed = run_program(program, "1\n", options);
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.out.ends_with("          1\nPlease enter an integer:\n"));
}

}  // namespace
