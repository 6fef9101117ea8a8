// What the C library offers differently on each platform, Windows side: the
// C runtime's byte I/O without the stream lock, the regular-file test and
// the usable size of a heap block. The build puts this folder or its POSIX
// twin on the include path; the code above includes "platform_io.h".
#ifndef OSTRAND_PLATFORM_IO_H_
#define OSTRAND_PLATFORM_IO_H_

#include <malloc.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

namespace ostrand::platform {

// The program has one thread, so its streams are used without their locks
// where the C runtime offers that. Its text mode applies all the same: a CR
// LF pair read arrives as LF, a Ctrl-Z ends the input, and an LF written
// reaches the device as CR LF.
inline int read_byte(std::FILE* stream) { return _getc_nolock(stream); }

inline int write_byte(int c, std::FILE* stream) {
  return _fputc_nolock(c, stream);
}

inline std::size_t write_block(const void* bytes, std::size_t size,
                               std::FILE* stream) {
  return std::fwrite(bytes, size, 1, stream);
}

// Whether the stream's descriptor is a regular file: a console or a pipe is
// not, a redirected disk file is.
inline bool is_regular_file(std::FILE* stream) {
  struct _stat64 status;
  return _fstat64(_fileno(stream), &status) == 0 &&
         (status.st_mode & _S_IFMT) == _S_IFREG;
}

// The size of a heap block as the C heap reports it, at least as requested.
inline std::size_t usable_size(void* block) { return _msize(block); }

}  // namespace ostrand::platform

#endif  // OSTRAND_PLATFORM_IO_H_
