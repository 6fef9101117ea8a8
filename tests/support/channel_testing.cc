// Test channels over real streams: temporary files and pipes.
#include "tests/support/channel_testing.h"

#include <stdexcept>

namespace ostrand::testing_support {
namespace {

// Input channels serve prepared bytes from a temporary file or a pipe, and output channels let a
// test read back what was written. A temporary file is rewound after filling, so reading starts at
// its first byte. Each channel closes its stream on destruction.
std::FILE* stream_holding(std::string_view bytes, stream_kind kind) {
  if (kind == stream_kind::REGULAR_FILE) {
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) throw std::runtime_error("tmpfile");
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    if (std::fseek(stream, 0, SEEK_SET) != 0) throw std::runtime_error("fseek");
    return stream;
  }
  return pipe_holding(bytes);
}

}  // namespace

input_channel::input_channel(std::string_view bytes, stream_kind kind) {
  file_.stream = stream_holding(bytes, kind);
  file_.mode = text_io::IN_FILE;
  file_.is_regular_file = kind == stream_kind::REGULAR_FILE;
  file_.self = &file_;
}

input_channel::~input_channel() { std::fclose(file_.stream); }

std::string input_channel::unread() {
  std::string rest;
  // An int keeps a 0xFF byte distinct from EOF; the loop consumes the rest, so a second call
  // returns nothing.
  for (int c; (c = std::fgetc(file_.stream)) != EOF;)
    rest += static_cast<char>(c);
  return rest;
}

output_channel::output_channel() : output_channel(std::tmpfile()) {}

output_channel::output_channel(std::FILE* stream) {
  // Throwing here leaves construction incomplete, so the destructor never hands fclose a null
  // stream.
  if (stream == nullptr) throw std::runtime_error("no stream");
  file_.stream = stream;
  file_.mode = text_io::OUT_FILE;
  file_.self = &file_;
}

output_channel::~output_channel() { std::fclose(file_.stream); }

std::string output_channel::written() {
  std::fflush(file_.stream);
  // Reading restarts at byte 0: calls after writing "ab", then "c", return "ab", then "abc".
  std::fseek(file_.stream, 0, SEEK_SET);
  std::clearerr(file_.stream);
  std::string bytes;
  for (int c; (c = std::fgetc(file_.stream)) != EOF;)
    bytes += static_cast<char>(c);
  std::fseek(file_.stream, 0, SEEK_END);  // ready for further writes
  return bytes;
}

}  // namespace ostrand::testing_support
