// val_int: the sign and the signed range check on top of the unsigned scan.
#include "textio/internal/val_int.h"

#include "textio/internal/val_uns.h"
#include "textio/internal/val_util.h"

namespace ostrand::integer_text_io::internal {
namespace {

// The magnitude of the most negative Integer.
constexpr std::uint32_t min_magnitude = 2'147'483'648u;

}  // namespace

bool scan_sign(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size()) bad_value();
  const bool negative = text[pos] == '-';
  if (text[pos] == '-' || text[pos] == '+') {
    ++pos;
    if (pos >= text.size()) bad_value();
  }
  if (!is_decimal_digit(text[pos])) bad_value();
  return negative;
}

std::int32_t scan_integer(std::string_view text, std::size_t& pos) {
  const bool negative = scan_sign(text, pos);
  const std::uint32_t magnitude = scan_raw_unsigned(text, pos);
  if (magnitude < min_magnitude) {
    const auto value = static_cast<std::int32_t>(magnitude);
    return negative ? -value : value;
  }
  if (negative && magnitude == min_magnitude) return INT32_MIN;
  bad_value();
}

}  // namespace ostrand::integer_text_io::internal
