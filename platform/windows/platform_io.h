// What the C library offers differently on each platform, Windows side: the
// C runtime's byte I/O without the stream lock, the regular-file test, the
// usable size of a heap block and the environment's text. The build puts this
// folder or its POSIX twin on the include path; the code above includes
// "platform_io.h".
#ifndef OSTRAND_PLATFORM_IO_H_
#define OSTRAND_PLATFORM_IO_H_

#include <malloc.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>

// The process's environment as it was set, in UTF-16 (as <processenv.h>
// declares it; that header would bring the min, max, IN and OUT macros).
// clang-format off
extern "C" __declspec(dllimport) unsigned long __stdcall
GetEnvironmentVariableW(  // NOLINT(readability-identifier-naming): Windows'
    const wchar_t*, wchar_t*, unsigned long);
// clang-format on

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

// The value of the environment variable `name` (ASCII, fewer than 64
// characters), or null when it is not set. Each character outside ASCII reads
// as DEL, as a byte of another script reads on POSIX systems: the C runtime's
// own narrow copy maps some to ASCII look-alikes (a full-width digit to a
// digit). The text is read into the C heap once and kept for the process; where
// the heap has no room for it, the narrow copy serves.
inline const char* environment_variable(const char* name) {
  wchar_t wide_name[64] = {};
  for (std::size_t i = 0; name[i] != '\0' && i + 1 < std::size(wide_name); ++i)
    wide_name[i] = static_cast<unsigned char>(name[i]);
  const unsigned long size = GetEnvironmentVariableW(wide_name, nullptr, 0);
  if (size == 0) return nullptr;
  void* const block = std::malloc(size * (sizeof(wchar_t) + 1));
  if (block == nullptr) return std::getenv(name);
  auto* const wide = static_cast<wchar_t*>(block);
  auto* const text = reinterpret_cast<char*>(wide + size);
  wide[0] = L'\0';
  const unsigned long length = GetEnvironmentVariableW(wide_name, wide, size);
  if (length >= size) {  // changed between the two calls
    std::free(block);
    return std::getenv(name);
  }
  for (unsigned long i = 0; i <= length; ++i)
    text[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '\x7f';
  return text;
}

}  // namespace ostrand::platform

#endif  // OSTRAND_PLATFORM_IO_H_
