// img_wiu: the decimal image of an unsigned value in a field, and the steps
// shared by every image: the digit count, computed once; the digits, written
// in place in one backwards pass; the padding, written in one step.
#include "textio/internal/img_wiu.h"

#include <algorithm>

namespace ostrand::integer_text_io::internal {
namespace {

constexpr char digit_chars[] = "0123456789ABCDEF";

}  // namespace

std::size_t digit_count(std::uint32_t value, std::uint32_t base) {
  std::size_t count = 1;
  for (; value >= base; value /= base) ++count;
  return count;
}

std::size_t set_digits(std::uint32_t value, std::uint32_t base,
                       std::size_t count, std::span<char> image,
                       std::size_t index) {
  const std::size_t end = index + count;
  for (std::size_t at = end; at != index; value /= base)
    image[--at] = digit_chars[value % base];  // value % base < base
  return end;
}

std::size_t set_padding(std::size_t length, int width, std::span<char> image,
                        std::size_t index) {
  const auto field = static_cast<std::size_t>(width > 0 ? width : 0);
  if (field <= length) return index;
  std::ranges::fill(image.subspan(index, field - length), ' ');
  return index + (field - length);
}

std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     std::span<char> image, std::size_t index,
                                     char sign) {
  const std::size_t count = digit_count(value, 10);
  const std::size_t sign_length = sign != '\0' ? 1 : 0;
  index = set_padding(sign_length + count, width, image, index);
  if (sign != '\0') image[index++] = sign;
  return set_digits(value, 10, count, image, index);
}

}  // namespace ostrand::integer_text_io::internal
