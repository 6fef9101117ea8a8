// Child processes for end-to-end tests: their standard streams, signals and
// limits set up as a shell would, their output collected.
#include "tests/support/process.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace ostrand::testing_support {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    check(n > 0, "write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void exec_program(const std::string& path,
                  const std::vector<std::string>& arguments) {
  // A cross build's programs run under the emulator that runs this one: its
  // command and arguments, separated by unit separators (\x1f).
  constexpr char emulator_line[] = OSTRAND_EMULATOR;
  static std::string emulator(emulator_line);
  std::vector<char*> argv;
  if (!emulator.empty()) {
    argv.push_back(emulator.data());
    for (char& c : emulator) {
      if (c != '\x1f') continue;
      c = '\0';
      argv.push_back(&c + 1);
    }
  }
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

namespace {

// Makes every call of one system call fail with its errno from here on,
// across exec, with a seccomp filter: the call's number, then, if asked, the
// low 32 bits of one argument.
void fail_system_call(const run_options::failing_call& call) {
  const auto number = static_cast<std::uint32_t>(call.number);
  const sock_filter fail =
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO |
                   (static_cast<std::uint32_t>(call.error) & SECCOMP_RET_DATA));
  const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  const sock_filter load_number =
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
  // No heap: the limits set before may leave none.
  std::array<sock_filter, 6> program{};
  std::size_t length = 0;
  if (call.argument) {
    const std::size_t low_half =
        std::endian::native == std::endian::big ? 4 : 0;
    const auto argument = static_cast<std::uint32_t>(
        offsetof(seccomp_data, args) +
        sizeof(std::uint64_t) * static_cast<std::size_t>(*call.argument) +
        low_half);
    program = {load_number,
               BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 3),
               BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument),
               BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call.value, 0, 1),
               fail,
               allow};
    length = 6;
  } else {
    program = {load_number, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
               fail, allow};
    length = 4;
  }
  sock_fprog filter{static_cast<unsigned short>(length), program.data()};
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter);
}

}  // namespace

// This process ignores SIGPIPE, and an ignored signal stays ignored across
// exec: the program must meet the default action.
void reset_process_state(const run_options& options) {
  for (int signal = 1; signal < NSIG; ++signal)
    if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
  sigset_t mask;
  sigemptyset(&mask);
  for (const int signal : options.blocked_signals) sigaddset(&mask, signal);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // A limit past what a 32-bit rlim_t holds is no limit there.
  const auto set_limit = [](int resource, std::optional<std::uint64_t> bytes) {
    if (!bytes) return;
    const rlim_t value = *bytes <= std::numeric_limits<rlim_t>::max()
                             ? static_cast<rlim_t>(*bytes)
                             : RLIM_INFINITY;
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
  };
  set_limit(RLIMIT_FSIZE, options.file_size_limit);
  set_limit(RLIMIT_AS, options.address_space_limit);
  if (options.failing_syscall) fail_system_call(*options.failing_syscall);
}

namespace {

[[noreturn]] void exec_child(const std::string& path,
                             const run_options& options) {
  unsetenv("VARNEL_MEMORY_LIMIT");
  for (const std::string& entry : options.environment) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos)
      unsetenv(entry.c_str());
    else
      setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
  }
  reset_process_state(options);
  exec_program(path, options.arguments);
}

// Moves `fd` onto `target` in the child, or closes target when fd < 0.
void place(int fd, int target) {
  if (fd < 0) {
    close(target);
  } else if (fd != target) {
    dup2(fd, target);
    close(fd);
  }
}

// The child's standard streams and the parent's ends of their pipes; -1
// where there is none.
struct child_streams {
  int in = -1;
  int feed = -1;  // parent writes the input here
  int out = -1;
  int out_read = -1;
  int err_read = -1;
};

void open_pipe(int& read_end, int& write_end) {
  int fds[2];
  check(pipe(fds) == 0, "pipe");
  read_end = fds[0];
  write_end = fds[1];
}

void open_input(input_kind kind, const temp_file& file, child_streams& s) {
  switch (kind) {
  case input_kind::REGULAR_FILE:
    s.in = open(file.path().c_str(), O_RDONLY);
    break;
  case input_kind::DIRECTORY: s.in = open("/", O_RDONLY | O_DIRECTORY); break;
  case input_kind::CLOSED: break;
  case input_kind::PIPE: open_pipe(s.in, s.feed); break;
  }
}

void open_output(output_kind kind, const temp_file& file, child_streams& s) {
  switch (kind) {
  case output_kind::REGULAR_FILE:
    s.out = open(file.path().c_str(), O_WRONLY | O_TRUNC);
    break;
  case output_kind::DEV_FULL: s.out = open("/dev/full", O_WRONLY); break;
  case output_kind::CLOSED: break;
  case output_kind::PIPE: open_pipe(s.out_read, s.out); break;
  case output_kind::PACKETS: {
    int fds[2];
    check(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) == 0, "socketpair");
    s.out_read = fds[0];
    s.out = fds[1];
    break;
  }
  case output_kind::BROKEN_PIPE:
    open_pipe(s.out_read, s.out);
    close(s.out_read);
    s.out_read = -1;
    break;
  }
}

// Reads `fd` into `text`, and each read into `reads`; closes it at its end.
void drain(int& fd, std::string& text, std::vector<std::string>* reads) {
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
    if (reads != nullptr)
      reads->emplace_back(buffer, static_cast<std::size_t>(n));
  } else {
    close(fd);
    fd = -1;
  }
}

// Feeds the input and collects both outputs until every pipe is closed.
void exchange(child_streams& s, std::string_view pending, run_result& result,
              bool packets) {
  if (s.feed >= 0) fcntl(s.feed, F_SETFL, O_NONBLOCK);
  while (s.out_read >= 0 || s.err_read >= 0 || s.feed >= 0) {
    if (s.feed >= 0 && pending.empty()) {
      close(s.feed);
      s.feed = -1;
      continue;
    }
    pollfd fds[3] = {
        {s.out_read, POLLIN, 0}, {s.err_read, POLLIN, 0}, {s.feed, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      check(errno == EINTR, "poll");
      continue;
    }
    if (fds[0].revents != 0)
      drain(s.out_read, result.out, packets ? &result.writes : nullptr);
    if (fds[1].revents != 0) drain(s.err_read, result.err, nullptr);
    if (fds[2].revents != 0) {
      const ssize_t n = write(s.feed, pending.data(), pending.size());
      if (n <= 0)
        pending = {};  // the reader has gone
      else
        pending.remove_prefix(static_cast<std::size_t>(n));
    }
  }
}

}  // namespace

temp_file::temp_file(std::string_view contents) {
  // In TMPDIR when it names a folder, as for every other program.
  const char* const folder = std::getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  name += "/ostrand-test-XXXXXX";
  const int fd = mkstemp(name.data());
  check(fd >= 0, "mkstemp");
  path_ = name;
  write_all(fd, contents);
  close(fd);
}

temp_file::~temp_file() { unlink(path_.c_str()); }

std::string temp_file::contents() const {
  std::ifstream in(path_, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

run_result run_program(const std::string& path, std::string_view input,
                       const run_options& options) {
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill us
  temp_file input_file(input);
  if (options.input_size > input.size())
    check(truncate(input_file.path().c_str(),
                   static_cast<off_t>(options.input_size)) == 0,
          "truncate");
  temp_file output_file;
  child_streams streams;
  open_input(options.input, input_file, streams);
  open_output(options.output, output_file, streams);
  int err_fds[2];
  check(pipe(err_fds) == 0, "pipe");
  streams.err_read = err_fds[0];

  const pid_t child = fork();
  check(child >= 0, "fork");
  if (child == 0) {
    for (const int fd : {streams.feed, streams.out_read, streams.err_read})
      if (fd >= 0) close(fd);
    place(streams.in, 0);
    place(streams.out, 1);
    if (options.error_with_output) {
      close(err_fds[1]);
      dup2(1, 2);
    } else {
      place(err_fds[1], 2);
    }
    exec_child(path, options);
  }
  for (const int fd : {streams.in, streams.out, err_fds[1]})
    if (fd >= 0) close(fd);

  run_result result;
  exchange(streams, input, result, options.output == output_kind::PACKETS);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (options.output == output_kind::REGULAR_FILE)
    result.out = output_file.contents();
  return result;
}

}  // namespace ostrand::testing_support
