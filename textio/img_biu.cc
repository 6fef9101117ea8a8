// img_biu: the based image of an unsigned value in a field: the base in
// decimal, '#', the digits in that base, '#'.
#include "textio/internal/img_biu.h"

#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {

std::size_t set_image_based_unsigned(std::uint32_t value, std::uint32_t base,
                                     int width, char* image, std::size_t index,
                                     char sign) {
  const digit_image base_digits(base, 10);
  const digit_image digits(value, base);
  const std::size_t length = (sign != '\0' ? 1 : 0) +
                             base_digits.digits().size() + 1 +
                             digits.digits().size() + 1;
  index = set_padding(length, width, image, index);
  if (sign != '\0') image[index++] = sign;
  index = set_text(base_digits.digits(), image, index);
  image[index++] = '#';
  index = set_text(digits.digits(), image, index);
  image[index++] = '#';
  return index;
}

}  // namespace ostrand::integer_text_io::internal
