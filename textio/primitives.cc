// The byte primitives that are not inline.
#include "textio/internal/primitives.h"

#include <cstdio>

#include "core/exceptions.h"

namespace ostrand::text_io::internal {

// Turns failed C stream calls into DEVICE_ERROR and leaves the page, line and column counts to the
// callers. A reader calls check_read_error after eof, which alone does not tell the end of input
// from a read error; at a true end it simply returns.
void check_read_error(std::FILE* stream, location failure) {
  if (std::ferror(stream) != 0)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, failure.unit,
                                    failure.line);
}

void ungetc(int c, text_afcb* file, location failure) {
  // std::ungetc fails when given EOF, so without this an end of input would raise DEVICE_ERROR.
  if (c == eof) return;
  if (std::ungetc(c, file->stream) == eof)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, failure.unit,
                                    failure.line);
}

void putc(int c, text_afcb* file) {
  if (platform::write_byte(c, file->stream) == eof)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, "a-textio", 1194);
}

void write_buf(text_afcb* file, const char* bytes, std::size_t size) {
  if (size == 0) return;
  if (platform::write_block(bytes, size, file->stream) != 1)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, "s-fileio", 1083);
}

// setvbuf must come before any other operation on the stream.
void make_unbuffered(text_afcb* file) {
  std::setvbuf(file->stream, nullptr, _IONBF, 0);
}

}  // namespace ostrand::text_io::internal
