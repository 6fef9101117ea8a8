// What the tests need from the operating system, one file per platform
// (os_posix.cc, os_windows.cc).
#ifndef OSTRAND_TESTS_SUPPORT_OS_H_
#define OSTRAND_TESTS_SUPPORT_OS_H_

#include <cstdio>
#include <string_view>

namespace ostrand::testing_support {

// The read end of a pipe, as a stream, whose writer has written `bytes` and
// closed.
std::FILE* pipe_holding(std::string_view bytes);

// Sets the environment variable `name` to `value`, or removes it when
// `value` is null.
void set_variable(const char* name, const char* value);

}  // namespace ostrand::testing_support

#endif  // OSTRAND_TESTS_SUPPORT_OS_H_
