// val_util: the underscore and exponent steps that the scanners share.
#include "textio/internal/val_util.h"

#include "core/exceptions.h"

namespace ostrand::integer_text_io::internal {
namespace {

// The largest exponent that still takes another digit.
constexpr std::int32_t max_growing_exponent = 214'748'363;

}  // namespace

void bad_value() {
  rt::raise_exception(rt::CONSTRAINT_ERROR, "bad input for integer value");
}

std::size_t scan_underscore(std::string_view text, std::size_t pos,
                            bool extended) {
  ++pos;
  if (pos >= text.size()) bad_value();
  if (!(extended ? is_extended_digit(text[pos]) : is_decimal_digit(text[pos])))
    bad_value();
  return pos;
}

std::int32_t scan_exponent(std::string_view text, std::size_t& pos) {
  std::size_t p = pos + 1;
  if (p < text.size() && text[p] == '+') {
    ++p;
  } else if (p < text.size() && text[p] == '-') {
    return 0;  // negative exponents do not make integers
  }
  if (p >= text.size() || !is_decimal_digit(text[p])) return 0;

  std::int32_t exponent = 0;
  while (p < text.size()) {
    if (text[p] == '_') p = scan_underscore(text, p, false);
    const std::uint8_t d = digit_of(text[p]);
    if (d >= 10) break;
    if (exponent <= max_growing_exponent) exponent = exponent * 10 + d;
    ++p;
  }
  pos = p;
  return exponent;
}

}  // namespace ostrand::integer_text_io::internal
