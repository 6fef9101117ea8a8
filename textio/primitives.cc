// The byte primitives that are not inline, and the chain of open channels.
#include "textio/internal/primitives.h"

#include <cstdio>

#include "core/exceptions.h"

namespace ostrand::text_io::internal {

int end_of_input(text_afcb* file, location failure) {
  if (std::ferror(file->stream) != 0)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, failure.unit,
                                    failure.line);
  return eof;
}

void ungetc(int c, text_afcb* file, location failure) {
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

void check_file_open(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 163);
}

void chain_file(text_afcb* file) {
  file->next = open_files;
  file->prev = nullptr;
  if (open_files != nullptr) open_files->prev = file;
  open_files = file;
}

void make_unbuffered(text_afcb* file) {
  std::setvbuf(file->stream, nullptr, _IONBF, 0);
}

}  // namespace ostrand::text_io::internal
