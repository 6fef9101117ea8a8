// img_wiu: the decimal image of an unsigned value in a field, and the steps
// shared by every image: the digits, made once backwards, and the padding,
// written in one step.
#include "textio/internal/img_wiu.h"

#include <cstring>

namespace ostrand::integer_text_io::internal {
namespace {

constexpr char digit_chars[] = "0123456789ABCDEF";

}  // namespace

digit_image::digit_image(std::uint32_t value, std::uint32_t base)
    : first_(max_digits) {
  do {
    text_[--first_] = digit_chars[value % base];  // value % base < base
    value /= base;
  } while (value != 0);
}

std::size_t set_digits(std::uint32_t value, std::uint32_t base, char* image,
                       std::size_t index) {
  return set_text(digit_image(value, base).digits(), image, index);
}

std::size_t set_padding(std::size_t length, int width, char* image,
                        std::size_t index) {
  const auto field = static_cast<std::size_t>(width > 0 ? width : 0);
  if (field <= length) return index;
  std::memset(image + index, ' ', field - length);
  return index + (field - length);
}

std::size_t set_text(std::string_view text, char* image, std::size_t index) {
  std::memcpy(image + index, text.data(), text.size());
  return index + text.size();
}

std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     char* image, std::size_t index,
                                     char sign) {
  const digit_image digits(value, 10);
  const std::size_t sign_length = sign != '\0' ? 1 : 0;
  index =
      set_padding(sign_length + digits.digits().size(), width, image, index);
  if (sign != '\0') image[index++] = sign;
  return set_text(digits.digits(), image, index);
}

}  // namespace ostrand::integer_text_io::internal
