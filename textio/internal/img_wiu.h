// Decimal images of unsigned values, right-aligned in a field.
#ifndef OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
#define OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_

#include <cstddef>
#include <cstdint>

namespace ostrand::integer_text_io::internal {

// Image builders write from image[index] on and return the index after the
// last character written. The caller's buffer holds max(width, longest
// image) characters after `index`.

// Writes the digits of `value` in `base`, most significant first, upper-case
// letters, "0" for zero.
std::size_t set_digits(std::uint32_t value, std::uint32_t base, char* image,
                       std::size_t index);

// Returns how many digits set_digits writes for `value` in `base`.
std::size_t digit_count(std::uint32_t value, std::uint32_t base);

// Writes `value` in decimal, blanks on the left to fill `width`.
std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     char* image, std::size_t index);

// Writes `count` blanks (none when count is not positive).
std::size_t set_blanks(int count, char* image, std::size_t index);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
