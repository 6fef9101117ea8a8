// img_wiu: decimal images of unsigned values, right-aligned in a field, and the
// digit and padding steps that every image is made of.
#ifndef OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
#define OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrand::integer_text_io::internal {

// Image builders write from image[index] on and return the index after the
// last character written. The caller's buffer holds max(width, longest
// image) characters after `index`.

// The most digits of a 32-bit value: 32, in base 2.
inline constexpr std::size_t max_digits = 32;

// The digits of a value in a base, most significant first, made in one
// backwards pass: upper-case letters, "0" for zero.
class digit_image {
 public:
  digit_image(std::uint32_t value, std::uint32_t base);
  std::string_view digits() const {
    return {text_.data() + first_, max_digits - first_};
  }

 private:
  std::array<char, max_digits> text_;
  std::size_t first_;
};

// Writes the digits of `value` in `base`.
std::size_t set_digits(std::uint32_t value, std::uint32_t base, char* image,
                       std::size_t index);

// Writes the blanks that right-align `length` characters in `width`: none
// when the image is as long as the field or longer.
std::size_t set_padding(std::size_t length, int width, char* image,
                        std::size_t index);

// Writes `text` as it is.
std::size_t set_text(std::string_view text, char* image, std::size_t index);

// Writes `value` in decimal, right-aligned in `width`, with `sign` ('-', or
// '\0' for none) directly before the digits.
std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     char* image, std::size_t index,
                                     char sign = '\0');

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
