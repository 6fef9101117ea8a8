#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {
namespace {

constexpr char digit_chars[] = "0123456789ABCDEF";

}  // namespace

std::size_t digit_count(std::uint32_t value, std::uint32_t base) {
  std::size_t count = 1;
  for (; value >= base; value /= base) ++count;
  return count;
}

std::size_t set_digits(std::uint32_t value, std::uint32_t base, char* image,
                       std::size_t index) {
  const std::size_t end = index + digit_count(value, base);
  std::size_t pos = end;
  do {
    image[--pos] = digit_chars[value % base];  // value % base < base
    value /= base;
  } while (value != 0);
  return end;
}

std::size_t set_blanks(int count, char* image, std::size_t index) {
  for (int i = 0; i < count; ++i) image[index++] = ' ';
  return index;
}

std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     char* image, std::size_t index) {
  const auto length = static_cast<int>(digit_count(value, 10));
  index = set_blanks(width - length, image, index);
  return set_digits(value, 10, image, index);
}

}  // namespace ostrand::integer_text_io::internal
