// The built program, run with real standard streams; every byte of standard
// output and standard error and the exit status are compared.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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
  std::vector<std::string> environment;  // NAME=VALUE, from NAME.env
};

dialogue_case read_case(const std::filesystem::path& in) {
  std::filesystem::path path = in;
  dialogue_case c{in.stem().string(), read_file(path), "", "", {}};
  c.out = read_file(path.replace_extension(".out"));
  c.err = read_file(path.replace_extension(".err"));
  std::ifstream variables(path.replace_extension(".env"));
  for (std::string line; std::getline(variables, line);)
    c.environment.push_back(line);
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

// The lines of a text, each with its line end.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n') + 1;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

// The dialogue's texts as the cases hold them: the banner's four lines and
// the prompt open the complete case's output and the closing line ends it,
// the retry message follows the first prompt of the retry case, and the
// empty input's report is the end of input at a prompt.
const std::vector<std::string> complete_lines = lines_of(complete.out);
const std::string banner = complete_lines[0] + complete_lines[1] +
                           complete_lines[2] + complete_lines[3];
const std::string prompt = complete_lines[4];
const std::string closing = complete_lines.back();
const std::string retry =
    lines_of(read_case(DIALOGUE_CASES_PATH "/one-retry.in").out)[5];
const std::string end_error = read_file(DIALOGUE_CASES_PATH "/empty.err");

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
      options.environment = c.environment;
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
  // The banner's lines, one write each.
  std::vector<std::string> expected(complete_lines.begin(),
                                    complete_lines.begin() + 4);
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
             banner + prompt + row({5}) + prompt, end_error, 1);
  // From a pipe the FF is a character: the read fails, the line is dropped.
  expect_run(run_program(program, input), banner + prompt + retry, end_error,
             1);
}

// A file of 2 GiB and more is a regular file like any other, on 32-bit
// targets too: its page mark is skipped after the malformed first line.
TEST(Dialogue, LargeInputFilesAreRegularFiles) {
  std::string out = banner + prompt + retry;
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
  const std::string err = read_file(DIALOGUE_CASES_PATH "/complete.full");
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
    expect_run(run_program(program, "", options), banner + prompt, err, 1);
  }
}

}  // namespace
}  // namespace ostrand
