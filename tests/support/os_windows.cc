// What the tests need from the operating system, the Windows way. Pipes are
// binary, so that the bytes reach the channel unchanged.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include <stdexcept>

#include "tests/support/os.h"

namespace ostrand::testing_support {

std::FILE* pipe_holding(std::string_view bytes) {
  int fds[2];
  // Test inputs stay well below the pipe's capacity.
  if (_pipe(fds, 65536, _O_BINARY) != 0) throw std::runtime_error("pipe");
  if (_write(fds[1], bytes.data(), static_cast<unsigned>(bytes.size())) !=
      static_cast<int>(bytes.size()))
    throw std::runtime_error("write");
  _close(fds[1]);
  return _fdopen(fds[0], "rb");
}

void set_variable(const char* name, const char* value) {
  _putenv_s(name, value == nullptr ? "" : value);  // "" removes it
}

}  // namespace ostrand::testing_support
