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

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A dialogue case of tests/cases, which every runner of the program shares:
// its input, standard output and standard error; the status is 1 exactly
// when standard error holds a report.
struct dialogue_case {
  std::string name;
  std::string in;
  std::string out;
  std::string err;
};

dialogue_case read_case(const std::filesystem::path& in) {
  std::filesystem::path path = in;
  dialogue_case c{in.stem().string(), read_file(path), "", ""};
  c.out = read_file(path.replace_extension(".out"));
  c.err = read_file(path.replace_extension(".err"));
  return c;
}

// The cases for every platform and those for POSIX systems alone.
std::vector<dialogue_case> dialogue_cases() {
  std::vector<dialogue_case> cases;
  for (const char* folder : {DIALOGUE_CASES_PATH, DIALOGUE_CASES_PATH "/posix"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".in")
        cases.push_back(read_case(entry.path()));
  return cases;
}

const dialogue_case complete = read_case(DIALOGUE_CASES_PATH "/complete.in");

void expect_run(const run_result& result, const std::string& out,
                const std::string& err, int status) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.signal, 0);
}

// Each case gives its run from a file and from a pipe alike.
TEST(Dialogue, EachCaseGivesItsExactRun) {
  const std::vector<dialogue_case> cases = dialogue_cases();
  ASSERT_GT(cases.size(), 10U);
  for (const dialogue_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const input_kind input :
         {input_kind::REGULAR_FILE, input_kind::PIPE}) {
      run_options options;
      options.input = input;
      expect_run(run_program(program, c.in, options), c.out, c.err,
                 c.err.empty() ? 0 : 1);
    }
  }
}

TEST(Dialogue, CompleteRunIsExactInAFileToo) {
  run_options options;
  options.input = input_kind::REGULAR_FILE;
  options.output = output_kind::REGULAR_FILE;
  expect_run(run_program(program, complete.in, options), complete.out, "", 0);
}

TEST(Dialogue, EachLineFieldAndLoneLineMarkIsOneWrite) {
  run_options options;
  options.output = output_kind::PACKETS;
  const run_result result = run_program(program, complete.in, options);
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
  expect_run(run_program(program, complete.in, options), complete.out, "", 0);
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
    expect_run(run_program(program, "x\n\f1\n2\n3\n4\n5\n6\n7\n", options), out,
               "", 0);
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
    expect_run(run_program(program, complete.in, options), "", err, 1);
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
// and status 1. Under an emulator, where starting a process costs a
// hundred times more, every OSTRAND_CORPUS_STRIDE-th input in name order:
// the build's own replay (dialogue_fuzz_replay) runs every input through
// the dialogue on the same processor, and the native builds run every one
// as a process.
TEST(Dialogue, SavedFuzzInputsEndCleanly) {
  const std::string reports[] = {
      data_error,
      report("QOR.IO_EXCEPTIONS.DATA_ERROR", "a-tigeau:59"),
      end_error,
      report("QOR.IO_EXCEPTIONS.END_ERROR", "a-textio:1596"),
  };
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry :
       std::filesystem::directory_iterator(DIALOGUE_CORPUS_PATH))
    inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  int runs = 0;
  for (std::size_t i = 0; i < inputs.size(); i += OSTRAND_CORPUS_STRIDE) {
    const std::string input = read_file(inputs[i]);
    SCOPED_TRACE(inputs[i].string());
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
