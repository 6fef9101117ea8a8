// img_biu: based images of unsigned values: "base#digits#", right-aligned.
#ifndef OSTRAND_TEXTIO_INTERNAL_IMG_BIU_H_
#define OSTRAND_TEXTIO_INTERNAL_IMG_BIU_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrand::integer_text_io::internal {

// Writes `value` as the base in decimal, '#', its digits in `base` (2 to 16)
// and '#', right-aligned in `width`, with `sign` ('-', or '\0' for none)
// directly before the base; returns the index after it.
std::size_t set_image_based_unsigned(std::uint32_t value, std::uint32_t base,
                                     int width, std::span<char> image,
                                     std::size_t index, char sign = '\0');

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_IMG_BIU_H_
