// generic_aux: loading a literal from a channel and placing an image on a line.
//
// A literal may be far longer than the load buffer (leading zeros, long
// exponents), so each run of digits is stored in a short form that converts
// exactly as the whole run would: leading zeros collapse into one, an
// underscore is dropped once the digit after it arrives, and digits past
// max_run_digits are consumed but not stored. A run that long has at least
// 40 significant digits, so as a value it overflows whatever its remaining
// digits, and as an exponent it stopped growing after its tenth. Every
// consumed character still counts in `col`, and what is left unread is the
// same as for the whole text.
#include "textio/internal/generic_aux.h"

#include <cstdio>

#include "core/exceptions.h"
#include "textio/internal/counting.h"
#include "textio/internal/primitives.h"
#include "textio/internal/val_util.h"

namespace ostrand::integer_text_io::internal {
namespace {

constexpr std::size_t max_run_digits = 40;

// The loader reads the channel's stream itself, with messages of its own.
constexpr text_io::internal::location load_read_failure{"a-tigeau", 101};

int getc(text_afcb* file) {
  return text_io::internal::getc(file, load_read_failure);
}

void ungetc(int c, text_afcb* file) {
  text_io::internal::ungetc(c, file, {"a-tigeau", 471});
}

// Sign, three runs with a trailing underscore each, two delimiters, the
// exponent letter and its sign: the longest short form fits the buffer.
static_assert(1 + 3 * (max_run_digits + 1) + 2 + 1 + 1 <=
              load_buffer::capacity);

// Stores one run of digits in its short form, counting what it consumes;
// the count reaches `col` when the run ends, also when a read error ends it.
class digit_run {
 public:
  digit_run(text_afcb* file, load_buffer& buffer)
      : file_(file), buffer_(buffer), start_(buffer.fill) {}
  ~digit_run() { text_io::internal::count_up(file_->col, consumed_); }
  digit_run(const digit_run&) = delete;
  digit_run& operator=(const digit_run&) = delete;

  void add_digit(char c) {
    ++consumed_;
    underscore_ = false;  // a digit follows it: it is dropped
    if (zero_only_) {
      buffer_.text[start_] = c;  // a leading zero adds nothing
      zero_only_ = c == '0';
    } else if (length_ < max_run_digits) {
      buffer_.text[start_ + length_++] = c;
    }
  }

  void add_first_digit(char c) {
    ++consumed_;
    buffer_.text[start_] = c;
    length_ = 1;
    zero_only_ = c == '0';
  }

  void add_underscore() {
    ++consumed_;
    underscore_ = true;
  }

  bool ends_with_underscore() const { return underscore_; }

  // Ends the stored text; a trailing underscore is stored, so that the
  // conversion fails on it.
  void finish() {
    buffer_.fill = start_ + length_;
    if (underscore_) buffer_.text[buffer_.fill++] = '_';
  }

 private:
  text_afcb* file_;
  load_buffer& buffer_;
  std::size_t start_;
  std::size_t length_ = 0;
  std::size_t consumed_ = 0;
  bool zero_only_ = false;
  bool underscore_ = false;
};

// Loads digits (as `is_digit` tells) and single underscores after a digit;
// the first character must be a digit. Returns whether it loaded any.
template <bool is_digit(char)>
bool load_run(text_afcb* file, load_buffer& buffer) {
  int c = buffer.ahead;
  if (c == EOF || !is_digit(static_cast<char>(c))) return false;
  digit_run run(file, buffer);
  run.add_first_digit(static_cast<char>(c));
  std::FILE* const stream = file->stream;
  for (;;) {
    c = text_io::internal::get_byte(stream, load_read_failure);
    if (c == EOF) break;
    const char ch = static_cast<char>(c);
    if (is_digit(ch)) {
      run.add_digit(ch);
    } else if (ch == '_' && !run.ends_with_underscore()) {
      run.add_underscore();
    } else {
      break;
    }
  }
  run.finish();
  buffer.ahead = c;
  return true;
}

}  // namespace

void store_char(text_afcb* file, int c, load_buffer& buffer) {
  text_io::internal::count_up(file->col);
  if (buffer.fill < load_buffer::capacity)
    buffer.text[buffer.fill++] = static_cast<char>(c);
}

void load_skip(text_afcb* file, load_buffer& buffer) {
  using text_io::internal::blanks;
  buffer.ahead = static_cast<unsigned char>(
      text_io::internal::next_char<blanks::PASSED>(file));
  --file->col;  // it counts when it is loaded
}

bool load(text_afcb* file, load_buffer& buffer, char c1, char c2) {
  const int c = buffer.ahead;
  if (c == EOF || (c != static_cast<unsigned char>(c1) &&
                   c != static_cast<unsigned char>(c2)))
    return false;
  store_char(file, c, buffer);
  buffer.ahead = getc(file);
  return true;
}

void load_end(text_afcb* file, load_buffer& buffer) {
  ungetc(buffer.ahead, file);
  buffer.ahead = EOF;
}

bool load_digits(text_afcb* file, load_buffer& buffer) {
  return load_run<is_decimal_digit>(file, buffer);
}

void load_extended_digits(text_afcb* file, load_buffer& buffer) {
  load_run<is_extended_digit>(file, buffer);
}

void load_width(text_afcb* file, load_buffer& buffer, int width) {
  text_io::check_read_status(file);
  for (int i = 0; i < width; ++i) {
    const int c = getc(file);
    if (c == EOF || c == '\n') {
      ungetc(c, file);
      return;
    }
    store_char(file, c, buffer);
  }
}

void check_end_of_field(std::string_view loaded, std::size_t pos, int width) {
  if (width != 0)
    while (pos < loaded.size() && is_blank(loaded[pos])) ++pos;
  if (pos < loaded.size())
    rt::raise_with_location_and_msg(rt::DATA_ERROR, "a-tigeau", 59);
}

void put_item(text_afcb* file, std::string_view image) {
  check_on_one_line(file, image.size());
  text_io::put(file, image);
}

void check_on_one_line(text_afcb* file, std::size_t length) {
  text_io::check_write_status(file);
  if (file->line_length == text_io::unbounded) return;
  const auto line_length = static_cast<std::size_t>(file->line_length);
  if (length > line_length)
    rt::raise_with_location_and_msg(rt::LAYOUT_ERROR, "a-tigeau", 83);
  if (static_cast<std::size_t>(file->col) + length > line_length + 1)
    text_io::new_line(file, 1);
}

}  // namespace ostrand::integer_text_io::internal
