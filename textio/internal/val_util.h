// val_util: pieces of the literal conversion shared by its scanners: the digit
// table, the underscore and exponent scanners and the conversion failure. The
// scanners read the loaded text only, never the channel.
#ifndef OSTRAND_TEXTIO_INTERNAL_VAL_UTIL_H_
#define OSTRAND_TEXTIO_INTERNAL_VAL_UTIL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrand::integer_text_io::internal {

// Value of a character as an extended digit; no_digit (16) for any other
// character, so that `d >= base` alone rejects it.
inline constexpr std::uint8_t no_digit = 16;
inline constexpr std::array<std::uint8_t, 256> digit_value = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(no_digit);
  for (std::uint8_t d = 0; d < 10; ++d) table['0' + d] = d;
  for (std::uint8_t d = 0; d < 6; ++d) {
    table['a' + d] = static_cast<std::uint8_t>(10 + d);
    table['A' + d] = static_cast<std::uint8_t>(10 + d);
  }
  return table;
}();

constexpr std::uint8_t digit_of(char c) {
  return digit_value[static_cast<unsigned char>(c)];
}
constexpr bool is_decimal_digit(char c) { return digit_of(c) < 10; }
constexpr bool is_extended_digit(char c) { return digit_of(c) < 16; }

// Raises CONSTRAINT_ERROR: the loaded text is no acceptable literal.
[[noreturn]] void bad_value();

// Given `pos` on an underscore, returns the position after it; raises
// CONSTRAINT_ERROR unless a digit (an extended one when `extended`) follows.
std::size_t scan_underscore(std::string_view text, std::size_t pos,
                            bool extended);

// Given `pos` on an exponent letter, returns the exponent and moves `pos`
// past its digits; returns 0 and leaves `pos` when no digits follow or the
// exponent is negative. Digits past 214748363 no longer change it.
std::int32_t scan_exponent(std::string_view text, std::size_t& pos);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_VAL_UTIL_H_
