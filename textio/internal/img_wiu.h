// img_wiu: decimal images of unsigned values, right-aligned in a field, and
// the digit and padding steps that every image is made of.
#ifndef OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
#define OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrand::integer_text_io::internal {

// Image builders write from image[index] on and return the index after the
// last character written. The caller's buffer (max_field_width characters,
// integer_aux.cc) holds max(width, longest image) characters after `index`;
// every write goes through the span, whose bounds the C++ library checks.

// Returns how many digits `value` has in `base`: 1 for zero.
std::size_t digit_count(std::uint32_t value, std::uint32_t base);

// Writes the `count` digits of `value` in `base` (digit_count's answer),
// most significant first, upper-case letters, in one backwards pass.
std::size_t set_digits(std::uint32_t value, std::uint32_t base,
                       std::size_t count, std::span<char> image,
                       std::size_t index);

// Writes the blanks that right-align `length` characters in `width`, in one
// step: none when the image is as long as the field or longer.
std::size_t set_padding(std::size_t length, int width, std::span<char> image,
                        std::size_t index);

// Writes `value` in decimal, right-aligned in `width`, with `sign` ('-', or
// '\0' for none) directly before the digits.
std::size_t set_image_width_unsigned(std::uint32_t value, int width,
                                     std::span<char> image, std::size_t index,
                                     char sign = '\0');

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_IMG_WIU_H_
