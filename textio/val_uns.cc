// val_uns: unsigned 32-bit conversion. Overflow is a mark, not an early exit:
// the literal is scanned whole and the mark acted on at the end.
#include "textio/internal/val_uns.h"

#include <array>
#include <limits>

#include "textio/internal/val_util.h"

namespace ostrand::integer_text_io::internal {
namespace {

constexpr std::uint32_t max_unsigned =
    std::numeric_limits<std::uint32_t>::max();

// max_before_digit[b]: the largest value that may still be multiplied by b.
constexpr std::array<std::uint32_t, 17> max_before_digit = [] {
  std::array<std::uint32_t, 17> table{};
  for (std::uint32_t b = 2; b <= 16; ++b) table[b] = max_unsigned / b;
  return table;
}();
static_assert(max_before_digit[10] == 429'496'729);

// Adds digit d, or sets the overflow mark and leaves value as it was.
constexpr void add_digit(std::uint32_t& value, std::uint32_t d,
                         std::uint32_t base, bool& overflow) {
  if (value > max_before_digit[base] || value * base > max_unsigned - d) {
    overflow = true;
    return;
  }
  value = value * base + d;
}

// Decimal digits with single underscores between them, from `pos` on the
// first digit; stops at any other character.
std::uint32_t scan_decimal(std::string_view text, std::size_t& pos,
                           bool& overflow) {
  std::uint32_t value = digit_of(text[pos++]);
  while (pos < text.size()) {
    if (text[pos] == '_') pos = scan_underscore(text, pos, false);
    const std::uint8_t d = digit_of(text[pos]);
    if (d >= 10) break;
    add_digit(value, d, 10, overflow);
    ++pos;
  }
  return value;
}

// The extended digits of a based part and its closing delimiter, from `pos`
// on the first digit. Returns false, leaving `pos`, when a character that is
// no extended digit stands where a digit is expected.
bool scan_based_digits(std::string_view text, std::size_t& pos,
                       std::uint32_t base, char delimiter, std::uint32_t& value,
                       bool& overflow) {
  std::size_t p = pos;
  value = 0;
  for (;;) {
    const std::uint8_t d = digit_of(text[p]);
    if (d >= no_digit) return false;
    if (d >= base)
      overflow = true;  // skipped, but the literal is out of range
    else
      add_digit(value, d, base, overflow);
    ++p;
    if (p >= text.size()) bad_value();  // closing delimiter missing
    if (text[p] == delimiter) break;
    if (text[p] == '_') p = scan_underscore(text, p, true);
  }
  pos = p + 1;
  return true;
}

// Multiplies value by base `exponent` times; raises when it would pass
// 4294967295.
std::uint32_t scale(std::uint32_t value, std::uint32_t base,
                    std::int32_t exponent) {
  if (value == 0) return 0;
  for (std::int32_t i = 0; i < exponent; ++i) {
    if (value > max_before_digit[base]) bad_value();
    value *= base;
  }
  return value;
}

}  // namespace

std::uint32_t scan_raw_unsigned(std::string_view text, std::size_t& pos) {
  bool overflow = false;
  std::uint32_t value = scan_decimal(text, pos, overflow);
  std::uint32_t base = 10;

  if (pos + 1 < text.size() && (text[pos] == '#' || text[pos] == ':')) {
    base = value;
    if (base < 2 || base > 16) {
      overflow = true;
      base = 16;
    }
    std::size_t after = pos + 1;
    std::uint32_t based_value = 0;
    if (scan_based_digits(text, after, base, text[pos], based_value,
                          overflow)) {
      value = based_value;
      pos = after;
    }
  }

  if (pos + 1 < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    const std::int32_t exponent = scan_exponent(text, pos);
    value = scale(value, base, exponent);
  }

  if (overflow) bad_value();
  return value;
}

}  // namespace ostrand::integer_text_io::internal
