// img_int: images of signed 32-bit integers, in decimal or in a base.
#ifndef OSTRAND_TEXTIO_INTERNAL_IMG_INT_H_
#define OSTRAND_TEXTIO_INTERNAL_IMG_INT_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrand::integer_text_io::internal {

// "-" for a negative value, then the decimal digits; no blank, no leading
// zero. Returns the index after the image.
std::size_t set_image_integer(std::int32_t value, std::span<char> image,
                              std::size_t index);

// The decimal image right-aligned in `width`; never cut.
std::size_t set_image_width_integer(std::int32_t value, int width,
                                    std::span<char> image, std::size_t index);

// The based image ("-16#FF#" for -255 in base 16) right-aligned in `width`.
std::size_t set_image_based_integer(std::int32_t value, std::uint32_t base,
                                    int width, std::span<char> image,
                                    std::size_t index);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_IMG_INT_H_
