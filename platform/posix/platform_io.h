// What the C library offers differently on each platform, POSIX side: byte
// and block I/O without the stream lock, the regular-file test, the usable
// size of a heap block and the environment's text. The build puts this folder
// or its Windows twin on the include path; the code above includes
// "platform_io.h".
#ifndef OSTRAND_PLATFORM_IO_H_
#define OSTRAND_PLATFORM_IO_H_

#include <malloc.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace ostrand::platform {

// The program has one thread, so its streams are used without their locks.
inline int read_byte(std::FILE* stream) { return getc_unlocked(stream); }

inline int write_byte(int c, std::FILE* stream) {
  return fputc_unlocked(c, stream);
}

inline std::size_t write_block(const void* bytes, std::size_t size,
                               std::FILE* stream) {
  return fwrite_unlocked(bytes, size, 1, stream);
}

// Whether the stream's descriptor is a regular file: a console or a pipe is
// not, a redirected disk file is.
inline bool is_regular_file(std::FILE* stream) {
  struct stat status;
  return fstat(fileno(stream), &status) == 0 &&
         (status.st_mode & S_IFMT) == S_IFREG;
}

// The size of a heap block as the C heap reports it, at least as requested.
inline std::size_t usable_size(void* block) {
  return malloc_usable_size(block);
}

// The value of the environment variable `name`, its bytes as they were set,
// or null when it is not set.
inline const char* environment_variable(const char* name) {
  return std::getenv(name);
}

}  // namespace ostrand::platform

#endif  // OSTRAND_PLATFORM_IO_H_
