#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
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
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : options.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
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

}  // namespace

temp_file::temp_file(std::string_view contents) {
  char name[] = "/tmp/ostrand-test-XXXXXX";
  const int fd = mkstemp(name);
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
  temp_file output_file;
  int in_fd = -1;
  int feed_fd = -1;  // parent's end of an input pipe
  switch (options.input) {
  case input_kind::file: in_fd = open(input_file.path().c_str(), O_RDONLY); break;
  case input_kind::directory: in_fd = open("/", O_RDONLY | O_DIRECTORY); break;
  case input_kind::closed: break;
  case input_kind::pipe: {
    int fds[2];
    check(pipe(fds) == 0, "pipe");
    in_fd = fds[0];
    feed_fd = fds[1];
    break;
  }
  }

  int out_fd = -1;
  int out_read = -1;
  switch (options.output) {
  case output_kind::file: out_fd = open(output_file.path().c_str(), O_WRONLY | O_TRUNC); break;
  case output_kind::dev_full: out_fd = open("/dev/full", O_WRONLY); break;
  case output_kind::closed: break;
  case output_kind::pipe:
  case output_kind::broken_pipe: {
    int fds[2];
    check(pipe(fds) == 0, "pipe");
    out_fd = fds[1];
    out_read = fds[0];
    if (options.output == output_kind::broken_pipe) {
      close(out_read);
      out_read = -1;
    }
    break;
  }
  }

  int err_fds[2];
  check(pipe(err_fds) == 0, "pipe");

  const pid_t child = fork();
  check(child >= 0, "fork");
  if (child == 0) {
    if (feed_fd >= 0) close(feed_fd);
    if (out_read >= 0) close(out_read);
    close(err_fds[0]);
    place(in_fd, 0);
    place(out_fd, 1);
    place(err_fds[1], 2);
    exec_child(path, options);
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  close(err_fds[1]);

  run_result result;
  std::string_view pending = input;
  if (feed_fd >= 0) fcntl(feed_fd, F_SETFL, O_NONBLOCK);
  if (feed_fd >= 0 && pending.empty()) {
    close(feed_fd);
    feed_fd = -1;
  }
  int err_fd = err_fds[0];
  while (out_read >= 0 || err_fd >= 0 || feed_fd >= 0) {
    pollfd fds[3] = {{out_read, POLLIN, 0}, {err_fd, POLLIN, 0},
                     {feed_fd, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      check(errno == EINTR, "poll");
      continue;
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      int& fd = i == 0 ? out_read : err_fd;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fd);
        fd = -1;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
    if (fds[2].revents != 0) {
      const ssize_t n = write(feed_fd, pending.data(), pending.size());
      if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
      if (n <= 0 || pending.empty()) {  // done, or the reader has gone
        close(feed_fd);
        feed_fd = -1;
      }
    }
  }

  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  if (options.output == output_kind::file) result.out = output_file.contents();
  return result;
}

}  // namespace testing_support
