// integer_aux: one integer field read from a channel (skip, load, convert,
// end-of-field check) and one written to it (image, then placement).
#include "textio/internal/integer_aux.h"

#include <array>

#include "textio/internal/img_int.h"
#include "textio/internal/val_int.h"

namespace ostrand::integer_text_io::internal {
namespace {

// The image buffer: the widest field asked for, which is also far more than
// the longest image ("-2#1" and 31 zeros and "#", 36 characters).
constexpr std::size_t max_field_width = 255;

}  // namespace

void load_integer(text_afcb* file, load_buffer& buffer) {
  load(file, buffer, '+', '-');
  if (load_digits(file, buffer)) {
    if (load(file, buffer, '#', ':')) {
      const char delimiter = buffer.text[buffer.fill - 1];
      load_extended_digits(file, buffer);
      load(file, buffer, delimiter, delimiter);
    }
    if (load(file, buffer, 'E', 'e')) {
      load(file, buffer, '+', '-');
      load_digits(file, buffer);
    }
  }
  load_end(file, buffer);
}

std::int32_t get_int(text_afcb* file, int width) {
  load_buffer buffer;
  if (width == 0) {
    load_skip(file, buffer);
    load_integer(file, buffer);
  } else {
    load_width(file, buffer, width);
  }
  std::size_t pos = 0;
  const std::int32_t value = scan_integer(buffer.loaded(), pos);
  check_end_of_field(buffer.loaded(), pos, width);
  return value;
}

void put_int(text_afcb* file, std::int32_t item, int width,
             std::uint32_t base) {
  std::array<char, max_field_width> image;
  std::size_t length;
  if (base != 10)
    length = set_image_based_integer(item, base, width, image, 0);
  else if (width == 0)
    length = set_image_integer(item, image, 0);
  else
    length = set_image_width_integer(item, width, image, 0);
  put_item(file, {image.data(), length});
}

}  // namespace ostrand::integer_text_io::internal
