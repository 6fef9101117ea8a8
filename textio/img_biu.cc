// img_biu: the based image of an unsigned value in a field: the base in
// decimal, '#', the digits in that base, '#'.
#include "textio/internal/img_biu.h"

#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {

std::size_t set_image_based_unsigned(std::uint32_t value, std::uint32_t base,
                                     int width, std::span<char> image,
                                     std::size_t index, char sign) {
  const std::size_t base_count = digit_count(base, 10);
  const std::size_t count = digit_count(value, base);
  const std::size_t sign_length = sign != '\0' ? 1 : 0;
  index = set_padding(sign_length + base_count + 1 + count + 1, width, image,
                      index);
  if (sign != '\0') image[index++] = sign;
  index = set_digits(base, 10, base_count, image, index);
  image[index++] = '#';
  index = set_digits(value, base, count, image, index);
  image[index++] = '#';
  return index;
}

}  // namespace ostrand::integer_text_io::internal
