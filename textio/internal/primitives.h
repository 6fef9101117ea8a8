// Byte primitives of the text channels: one C stream call each, no counter
// touched, a failure raised as DEVICE_ERROR with the location message of
// the caller's choice (the channels and the integer loader each have theirs).
#ifndef OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_
#define OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_

#include <cstddef>
#include <cstdio>

#include "platform_io.h"
#include "textio/text_io.h"

namespace ostrand::text_io::internal {

inline constexpr int eof = EOF;
inline constexpr char line_mark = '\n';
inline constexpr char page_mark = '\f';

// Where a failure was detected: a unit and a line, as the location message
// names them.
struct location {
  const char* unit;
  int line;
};

// Where the channels' own byte reader detects a read error.
inline constexpr location read_failure{"a-textio", 778};

// At end of input: raises DEVICE_ERROR `failure` when the stream's error
// indicator is set, so that a read error is not taken for the end.
void check_read_error(std::FILE* stream, location failure);

// Returns the next byte of `stream`, or eof at end of input; raises
// DEVICE_ERROR `failure` when the stream reports a read error. The stream is
// read without its lock. Every reader of the channels and the literal loader
// reads through this one call, which is inline: eof can only come from the
// stream's refill, so the compiler keeps the test off the path of a byte
// already buffered. getc reads a channel's stream; a loop calls get_byte on
// the stream itself, which it then keeps in a register.
inline int get_byte(std::FILE* stream, location failure = read_failure) {
  const int c = platform::read_byte(stream);
  if (c == eof) check_read_error(stream, failure);
  return c;
}

inline int getc(text_afcb* file, location failure = read_failure) {
  return get_byte(file->stream, failure);
}

// Pushes `c` back (nothing for eof); raises DEVICE_ERROR `failure` when the
// stream refuses it.
void ungetc(int c, text_afcb* file, location failure = {"a-textio", 1792});

// Writes one byte; raises DEVICE_ERROR "a-textio:1194".
void putc(int c, text_afcb* file);

// Writes `size` bytes in one block; raises DEVICE_ERROR "s-fileio:1083".
void write_buf(text_afcb* file, const char* bytes, std::size_t size);

// Switches the channel's stream to no buffering.
void make_unbuffered(text_afcb* file);

}  // namespace ostrand::text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_PRIMITIVES_H_
