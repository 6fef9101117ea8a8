// Channels over real C streams for tests: the record is bound by hand and
// kept out of open_files, so a test owns it completely.
#ifndef OSTRAND_TESTS_SUPPORT_CHANNEL_TESTING_H_
#define OSTRAND_TESTS_SUPPORT_CHANNEL_TESTING_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/os.h"
#include "textio/text_io.h"

namespace ostrand::testing_support {

enum class stream_kind : std::uint8_t { REGULAR_FILE, PIPE };

// An input channel whose stream holds `bytes`: a temporary file, or the
// read end of a pipe whose writer has written them and closed.
class input_channel {
 public:
  input_channel(std::string_view bytes, stream_kind kind);
  ~input_channel();
  input_channel(const input_channel&) = delete;
  input_channel& operator=(const input_channel&) = delete;

  text_io::text_afcb* file() { return &file_; }
  // Everything the stream still holds, read with fgetc.
  std::string unread();

 private:
  text_io::text_afcb file_;
};

// An output channel on a temporary file, or on a given stream.
class output_channel {
 public:
  output_channel();
  explicit output_channel(std::FILE* stream);
  ~output_channel();
  output_channel(const output_channel&) = delete;
  output_channel& operator=(const output_channel&) = delete;

  text_io::text_afcb* file() { return &file_; }
  // Everything written so far.
  std::string written();

 private:
  text_io::text_afcb file_;
};

}  // namespace ostrand::testing_support

#endif  // OSTRAND_TESTS_SUPPORT_CHANNEL_TESTING_H_
