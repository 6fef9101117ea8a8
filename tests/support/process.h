// Runs a program as a child process with chosen standard streams and
// collects its standard output, standard error and exit status.
#ifndef OSTRAND_TESTS_SUPPORT_PROCESS_H_
#define OSTRAND_TESTS_SUPPORT_PROCESS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrand::testing_support {

enum class input_kind : std::uint8_t { REGULAR_FILE, PIPE, CLOSED, DIRECTORY };
// PACKETS: a packet socket, so that each write the child makes on standard
// output arrives as one entry of run_result::writes.
enum class output_kind : std::uint8_t {
  PIPE,
  REGULAR_FILE,
  DEV_FULL,
  CLOSED,
  BROKEN_PIPE,
  PACKETS
};

struct run_options {
  input_kind input = input_kind::PIPE;
  // With REGULAR_FILE: the file is extended to this many bytes by a hole
  // after the input, when that is more than the input.
  std::uint64_t input_size = 0;
  output_kind output = output_kind::PIPE;
  std::vector<std::string> arguments;
  // "NAME=value" entries set in the child; "NAME" alone unsets it.
  // VARNEL_MEMORY_LIMIT is unset unless given.
  std::vector<std::string> environment;
  // Standard error goes where standard output goes (2>&1).
  bool error_with_output = false;
  // Limits set in the child, as a shell's ulimit or prlimit would.
  std::optional<std::uint64_t> file_size_limit;      // bytes
  std::optional<std::uint64_t> address_space_limit;  // bytes
  // Signals blocked in the child when the program starts, as if inherited.
  std::vector<int> blocked_signals;
  // A system call that the child's every call of fails, as a sandbox's
  // filter would make it fail: the call's number, and, when `argument` is
  // not empty, only when that argument (its low 32 bits) is `value`.
  struct failing_call {
    long number;
    std::optional<int> argument;
    std::uint32_t value = 0;
    int error = 0;  // the errno it fails with
  };
  std::optional<failing_call> failing_syscall;
};

struct run_result {
  std::string out;  // empty unless output is a pipe, a file or packets
  std::vector<std::string> writes;  // with PACKETS: one per write
  std::string err;
  int status = -1;  // exit status, or -1 when killed
  int signal = 0;   // the signal that killed it
};

// Puts this process in the state a shell hands a program it starts: every
// signal at its default action, none blocked but `options.blocked_signals`,
// no core file, and the limits and failing system call of `options`. Call it
// right before exec: the limits may leave no heap.
void reset_process_state(const run_options& options);

// Replaces this process with the program, with `arguments` after its name;
// in a cross build, under the emulator that runs the tests. Never returns.
[[noreturn]] void exec_program(const std::string& path,
                               const std::vector<std::string>& arguments);

// Runs the program as a shell would: every signal at its default action,
// none blocked but those asked for, and no core file.
run_result run_program(const std::string& path, std::string_view input,
                       const run_options& options = {});

// A file of these bytes in the temporary folder, removed on destruction.
class temp_file {
 public:
  explicit temp_file(std::string_view contents = {});
  ~temp_file();
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return path_; }
  std::string contents() const;

 private:
  std::string path_;
};

}  // namespace ostrand::testing_support

#endif  // OSTRAND_TESTS_SUPPORT_PROCESS_H_
