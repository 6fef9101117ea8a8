// The built program, run with real standard streams; every byte of standard
// output and standard error and the exit status are compared.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/process.h"

namespace ostrand {
namespace {

using testing_support::input_kind;
using testing_support::output_kind;
using testing_support::run_options;
using testing_support::run_program;
using testing_support::run_result;

const std::string program = OSTRAND_PATH;

constexpr char banner[] =
    "This program will ask the user to input 7 values.\n"
    "After each value is read, the program will sort them in.\n"
    "ascending order and display the list.\n"
    "\n";
constexpr char prompt[] = "Please enter an integer:\n";
constexpr char retry[] = "Not a valid integer. Please enter an integer.\n";
constexpr char closing[] = "This program has ended successfully.\n";

std::string row(const std::vector<int>& values) {
  std::string line;
  for (const int value : values) {
    char field[16];
    std::snprintf(field, sizeof field, "%11d", value);
    line += field;
  }
  return line + "\n";
}

std::string report(const std::string& name, const std::string& message) {
  return "\nraised " + name + " : " + message + "\n";
}

const std::string data_error = report(
    "QOR.IO_EXCEPTIONS.DATA_ERROR", "a-tiinio:89 instantiated at a-inteio:18");
const std::string end_error =
    report("QOR.IO_EXCEPTIONS.END_ERROR", "a-textio:409");

constexpr char full_input[] = "5\n8\n3\n-12\n5\n2147483647\n-2147483648\n";

std::string full_output() {
  return std::string(banner) + prompt + row({5}) + prompt + row({5, 8}) +
         prompt + row({3, 5, 8}) + prompt + row({-12, 3, 5, 8}) + prompt +
         row({-12, 3, 5, 5, 8}) + prompt + row({-12, 3, 5, 5, 8, 2147483647}) +
         prompt + row({-2147483648, -12, 3, 5, 5, 8, 2147483647}) + closing;
}

void expect_run(const run_result& result, const std::string& out,
                const std::string& err, int status) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.signal, 0);
}

TEST(Dialogue, CompleteRunIsExactWhateverTheStreams) {
  for (const input_kind input : {input_kind::REGULAR_FILE, input_kind::PIPE})
    for (const output_kind output :
         {output_kind::PIPE, output_kind::REGULAR_FILE}) {
      SCOPED_TRACE(static_cast<int>(input) * 10 + static_cast<int>(output));
      run_options options;
      options.input = input;
      options.output = output;
      expect_run(run_program(program, full_input, options), full_output(), "",
                 0);
    }
}

TEST(Dialogue, EachLineFieldAndLoneLineMarkIsOneWrite) {
  run_options options;
  options.output = output_kind::PACKETS;
  const run_result result = run_program(program, full_input, options);
  std::vector<std::string> expected = {
      "This program will ask the user to input 7 values.\n",
      "After each value is read, the program will sort them in.\n",
      "ascending order and display the list.\n", "\n"};
  const std::vector<int> entries = {5, 8, 3, -12, 5, 2147483647, -2147483648};
  std::vector<int> sorted;
  for (const int entry : entries) {
    expected.push_back(prompt);
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), entry), entry);
    for (const int value : sorted)
      expected.push_back(row({value}).substr(0, 11));
    expected.push_back("\n");
  }
  expected.push_back(closing);
  EXPECT_EQ(expected.size(), 47u);
  EXPECT_EQ(result.writes, expected);
  EXPECT_EQ(result.status, 0);
}

TEST(Dialogue, ArgumentsAreIgnored) {
  run_options options;
  options.arguments = {"-h", "--version", "7", ""};
  expect_run(run_program(program, full_input, options), full_output(), "", 0);
}

// A run: its input, what follows the banner on standard output, standard
// error and the status.
struct run_case {
  const char* input;
  std::string out;
  std::string err;
  int status;
};

// Each input gives the same run from a file and from a pipe.
TEST(Dialogue, EachInputGivesItsExactRun) {
  const run_case cases[] = {
      // Blank lines are skipped, two entries may share a line, based and
      // exponent literals are entries like any other.
      {"\n\n  7 7\n\t16#a#\n1e1 -1_0\n\n2#1#E3\n",
       std::string(prompt) + row({7}) + prompt + row({7, 7}) + prompt +
           row({7, 7, 10}) + prompt + row({7, 7, 10, 10}) + prompt +
           row({-10, 7, 7, 10, 10}) + prompt + row({-10, 7, 7, 8, 10, 10}) +
           prompt,
       end_error, 1},
      // Equal entries go after earlier ones; two of the most negative value
      // fill their fields with nothing between them.
      {"-2147483648\n-2147483648\n0\n0\n-1\n1\n0\n",
       std::string(prompt) + row({-2147483648}) + prompt +
           row({-2147483648, -2147483648}) + prompt +
           row({-2147483648, -2147483648, 0}) + prompt +
           row({-2147483648, -2147483648, 0, 0}) + prompt +
           row({-2147483648, -2147483648, -1, 0, 0}) + prompt +
           row({-2147483648, -2147483648, -1, 0, 0, 1}) + prompt +
           row({-2147483648, -2147483648, -1, 0, 0, 0, 1}) + closing,
       "", 0},
      // One malformed entry gets one retry: the rest of the bad line is
      // discarded and the retry message is the prompt.
      {"abc 9\n1\n2\n3\n4\n5\n6\n7\n",
       std::string(prompt) + retry + row({1}) + prompt + row({1, 2}) + prompt +
           row({1, 2, 3}) + prompt + row({1, 2, 3, 4}) + prompt +
           row({1, 2, 3, 4, 5}) + prompt + row({1, 2, 3, 4, 5, 6}) + prompt +
           row({1, 2, 3, 4, 5, 6, 7}) + closing,
       "", 0},
      // Text after an entry serves the next read: 12 is taken from "12x",
      // the next read fails on the x and retries.
      {"12x\n3\n",
       std::string(prompt) + row({12}) + prompt + retry + row({3, 12}) + prompt,
       end_error, 1},
      // A carriage return is an ordinary character.
      {"5\r\n6\r\n",
       std::string(prompt) + row({5}) + prompt + retry + row({5, 6}) + prompt +
           retry,
       end_error, 1},
      // Two malformed entries in a row.
      {"x\ny\n", std::string(prompt) + retry, data_error, 1},
      {"1\nfoo\n2147483648\n", std::string(prompt) + row({1}) + prompt + retry,
       data_error, 1},
      // Text left unconverted is a field failure.
      {"1e\n5#\n", std::string(prompt) + retry,
       report("QOR.IO_EXCEPTIONS.DATA_ERROR", "a-tigeau:59"), 1},
      // End of input at a read, at once, mid-way, and after blank lines.
      {"", prompt, end_error, 1},
      {"1\n2\n", std::string(prompt) + row({1}) + prompt + row({1, 2}) + prompt,
       end_error, 1},
      {"\n  \n\t\n", prompt, end_error, 1},
      // End of input after a malformed entry: in the line skip, or at the
      // retry's read.
      {"+", std::string(prompt) + retry,
       report("QOR.IO_EXCEPTIONS.END_ERROR", "a-textio:1596"), 1},
      {"abc", std::string(prompt) + retry, end_error, 1},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.input);
    for (const input_kind input :
         {input_kind::REGULAR_FILE, input_kind::PIPE}) {
      run_options options;
      options.input = input;
      expect_run(run_program(program, c.input, options), banner + c.out, c.err,
                 c.status);
    }
  }
}

TEST(Dialogue, PageMarkIsSkippedOnlyInAFile) {
  const std::string input = "\f5\n";
  run_options from_file;
  from_file.input = input_kind::REGULAR_FILE;
  expect_run(run_program(program, input, from_file),
             std::string(banner) + prompt + row({5}) + prompt, end_error, 1);
  // From a pipe the FF is a character: the read fails, the line is dropped.
  expect_run(run_program(program, input), std::string(banner) + prompt + retry,
             end_error, 1);
}

// A file of 2 GiB and more is a regular file like any other, on 32-bit
// targets too: its page mark is skipped after the malformed first line.
TEST(Dialogue, LargeInputFilesAreRegularFiles) {
  std::string out = std::string(banner) + prompt + retry;
  std::vector<int> values;
  for (int i = 1; i <= 7; ++i) {
    values.push_back(i);
    out += row(values) + (i < 7 ? prompt : closing);
  }
  for (const std::uint64_t gibibytes : {std::uint64_t{2}, std::uint64_t{3}}) {
    SCOPED_TRACE(gibibytes);
    run_options options;
    options.input = input_kind::REGULAR_FILE;
    options.input_size = gibibytes << 30;
    expect_run(run_program(program, "x\n\f1\n2\n3\n4\n5\n6\n7\n", options),
               out, "", 0);
  }
}

TEST(Dialogue, LongInputWithEntriesFarApart) {
  std::string input;
  for (int i = 1; i <= 7; ++i) input += std::string(100'000, '\n') + "1\n";
  run_options options;
  options.input = input_kind::PIPE;
  const run_result result = run_program(program, input, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.ends_with(row({1, 1, 1, 1, 1, 1, 1}) + closing));
}

TEST(Dialogue, FailedOutputIsADeviceError) {
  const std::string err =
      report("QOR.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:1083");
  for (const output_kind output :
       {output_kind::DEV_FULL, output_kind::CLOSED, output_kind::BROKEN_PIPE}) {
    SCOPED_TRACE(static_cast<int>(output));
    run_options options;
    options.output = output;
    expect_run(run_program(program, full_input, options), "", err, 1);
  }
}

TEST(Dialogue, UnreadableInputIsADeviceError) {
  const std::string err =
      report("QOR.IO_EXCEPTIONS.DEVICE_ERROR", "a-textio:778");
  for (const input_kind input : {input_kind::DIRECTORY, input_kind::CLOSED}) {
    SCOPED_TRACE(static_cast<int>(input));
    run_options options;
    options.input = input;
    expect_run(run_program(program, "", options), std::string(banner) + prompt,
               err, 1);
  }
}

// The dialogue fuzzer's saved inputs, through the real program: each run
// ends with the closing line and status 0, or with a well-formed report
// and status 1.
TEST(Dialogue, SavedFuzzInputsEndCleanly) {
  const std::string reports[] = {
      data_error,
      report("QOR.IO_EXCEPTIONS.DATA_ERROR", "a-tigeau:59"),
      end_error,
      report("QOR.IO_EXCEPTIONS.END_ERROR", "a-textio:1596"),
  };
  int runs = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(DIALOGUE_CORPUS_PATH)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(entry.path().string());
    const run_result result = run_program(program, input);
    ++runs;
    EXPECT_EQ(result.signal, 0);
    EXPECT_TRUE(result.out.starts_with(banner));
    if (result.status == 0) {
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(result.out.ends_with(closing));
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(std::find(std::begin(reports), std::end(reports), result.err),
                std::end(reports))
          << result.err;
      EXPECT_TRUE(result.out.ends_with("\n"));
    }
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace ostrand
