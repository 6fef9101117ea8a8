// What the tests need from the operating system, the POSIX way.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/os.h"

namespace ostrand::testing_support {

std::FILE* pipe_holding(std::string_view bytes) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  // Test inputs stay well below the pipe's capacity.
  if (write(fds[1], bytes.data(), bytes.size()) !=
      static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("write");
  close(fds[1]);
  return fdopen(fds[0], "r");
}

void set_variable(const char* name, const char* value) {
  if (value == nullptr)
    unsetenv(name);
  else
    setenv(name, value, 1);
}

}  // namespace ostrand::testing_support
