// img_int: images of signed values: a negative value is its magnitude's image
// with "-" directly in front, right-aligned in the same field. The magnitude
// 0u - value needs no special case for the most negative value.
#include "textio/internal/img_int.h"

#include "textio/internal/img_biu.h"
#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {
namespace {

std::uint32_t magnitude(std::int32_t value) {
  return 0u - static_cast<std::uint32_t>(value);
}

}  // namespace

std::size_t set_image_integer(std::int32_t value, std::span<char> image,
                              std::size_t index) {
  return set_image_width_integer(value, 0, image, index);
}

std::size_t set_image_width_integer(std::int32_t value, int width,
                                    std::span<char> image, std::size_t index) {
  if (value >= 0)
    return set_image_width_unsigned(static_cast<std::uint32_t>(value), width,
                                    image, index);
  return set_image_width_unsigned(magnitude(value), width, image, index, '-');
}

std::size_t set_image_based_integer(std::int32_t value, std::uint32_t base,
                                    int width, std::span<char> image,
                                    std::size_t index) {
  if (value >= 0)
    return set_image_based_unsigned(static_cast<std::uint32_t>(value), base,
                                    width, image, index);
  return set_image_based_unsigned(magnitude(value), base, width, image, index,
                                  '-');
}

}  // namespace ostrand::integer_text_io::internal
