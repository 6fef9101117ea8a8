// Byte primitives of the text channels: one C stream call each, no counter
// touched, a failure raised as DEVICE_ERROR with the location message of
// the caller's choice (the channels and the integer loader each have theirs).
#ifndef OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_
#define OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform_io.h"
#include "textio/text_io.h"

namespace ostrand::text_io::internal {

inline constexpr int eof = EOF;
inline constexpr char line_mark = '\n';
inline constexpr char page_mark = '\f';

// A page, line or column count as a counter holds it: a count past
// 2147483647 stays there. Past that the position is no longer known, and
// that is all a very long line or file costs.
inline std::int32_t saturated(std::uint64_t count) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  return count < std::uint64_t{most} ? static_cast<std::int32_t>(count) : most;
}

// Adds `count` to a page, line or column counter (never below 1).
inline void count_up(std::int32_t& counter, std::size_t count = 1) {
  counter = saturated(static_cast<std::uint64_t>(counter) + count);
}

// Returns the first character that is not a blank (space or horizontal
// tab), as text_io::get called until then would: line marks and, on a
// regular file, page marks are passed and counted, and each character
// returned counts one column; raises END_ERROR "a-textio:409" at end of
// input. This is the loop that skips what stands before a literal.
char get_non_blank(text_afcb* file);

// Where a failure was detected: a unit and a line, as the location message
// names them.
struct location {
  const char* unit;
  int line;
};

// Where the channels' own byte reader detects a read error.
inline constexpr location read_failure{"a-textio", 778};

// Raises DEVICE_ERROR `failure` when the stream's error indicator is set;
// returns eof otherwise.
int end_of_input(text_afcb* file, location failure);

// Returns the next byte, or eof at end of input; raises DEVICE_ERROR
// `failure` when the stream reports a read error. The stream is read
// without its lock: this is the loop that passes every empty line of the
// input and every character of a literal.
inline int getc(text_afcb* file, location failure = read_failure) {
  const int c = platform::read_byte(file->stream);
  return c != eof ? c : end_of_input(file, failure);
}

// Pushes `c` back (nothing for eof); raises DEVICE_ERROR `failure` when the
// stream refuses it.
void ungetc(int c, text_afcb* file, location failure = {"a-textio", 1792});

// Writes one byte; raises DEVICE_ERROR "a-textio:1194".
void putc(int c, text_afcb* file);

// Writes `size` bytes in one block; raises DEVICE_ERROR "s-fileio:1083".
void write_buf(text_afcb* file, const char* bytes, std::size_t size);

// Binds `file` to `stream` as a system channel in `mode` (the regular-file
// test decides is_regular_file) and adds it to open_files.
void open_system_channel(text_afcb* file, std::FILE* stream, const char* name,
                         file_mode mode);

// Raises STATUS_ERROR "s-fileio:163" for a null handle.
void check_file_open(const text_afcb* file);

// Puts `file` at the head of open_files.
void chain_file(text_afcb* file);

// Switches the channel's stream to no buffering.
void make_unbuffered(text_afcb* file);

}  // namespace ostrand::text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_
