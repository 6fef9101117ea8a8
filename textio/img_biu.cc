#include "textio/internal/img_biu.h"

#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {

std::size_t set_image_based_unsigned(std::uint32_t value, std::uint32_t base,
                                     int width, char* image,
                                     std::size_t index) {
  // base, '#', digits, '#'
  const std::size_t length =
      digit_count(base, 10) + 1 + digit_count(value, base) + 1;
  index = set_blanks(width - static_cast<int>(length), image, index);
  index = set_digits(base, 10, image, index);
  image[index++] = '#';
  index = set_digits(value, base, image, index);
  image[index++] = '#';
  return index;
}

}  // namespace ostrand::integer_text_io::internal
