// Signed images: the magnitude is imaged in a field one narrower after a
// placeholder blank, and "-" replaces the blank just left of its first
// character. The magnitude 0u - value needs no special case for the most
// negative value.
#include "textio/internal/img_int.h"

#include "textio/internal/img_biu.h"
#include "textio/internal/img_wiu.h"

namespace ostrand::integer_text_io::internal {
namespace {

std::uint32_t magnitude(std::int32_t value) {
  return 0u - static_cast<std::uint32_t>(value);
}

// Writes the minus sign on the blank before the first non-blank after
// `index`, where the placeholder blank stands at the latest.
void place_minus(char* image, std::size_t index) {
  std::size_t first = index + 1;
  while (image[first] == ' ') ++first;
  image[first - 1] = '-';
}

}  // namespace

std::size_t set_image_integer(std::int32_t value, char* image,
                              std::size_t index) {
  return set_image_width_integer(value, 0, image, index);
}

std::size_t set_image_width_integer(std::int32_t value, int width, char* image,
                                    std::size_t index) {
  if (value >= 0)
    return set_image_width_unsigned(static_cast<std::uint32_t>(value), width,
                                    image, index);
  image[index] = ' ';
  const std::size_t end =
      set_image_width_unsigned(magnitude(value), width - 1, image, index + 1);
  place_minus(image, index);
  return end;
}

std::size_t set_image_based_integer(std::int32_t value, std::uint32_t base,
                                    int width, char* image, std::size_t index) {
  if (value >= 0)
    return set_image_based_unsigned(static_cast<std::uint32_t>(value), base,
                                    width, image, index);
  image[index] = ' ';
  const std::size_t end = set_image_based_unsigned(magnitude(value), base,
                                                   width - 1, image, index + 1);
  place_minus(image, index);
  return end;
}

}  // namespace ostrand::integer_text_io::internal
