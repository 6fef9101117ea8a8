// The oracle splits the consumed literal into its pieces, then judges them:
// any malformation or value out of range is a conversion failure; text that
// the conversion leaves unused is a field failure; otherwise the exact value.
// Numbers are held as little-endian vectors of 32-bit limbs.
#include "fuzz/literal_oracle.h"

#include <string>
#include <vector>

namespace ostrand::fuzz {
namespace {

using big = std::vector<std::uint32_t>;

// Replaces number by number * factor + addend, one limb at a time from the lowest. The 64-bit
// product cannot overflow, since (2^32 - 1)^2 + (2^32 - 1) is below 2^64. A last carry becomes a
// new top limb: {0xFFFFFFFF} with factor 16 and addend 15 becomes {0xFFFFFFFF, 0xF}.
void multiply_add(big& number, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) number.push_back(static_cast<std::uint32_t>(carry));
}

bool is_zero(const big& number) {
  for (const std::uint32_t limb : number)
    if (limb != 0) return false;
  return true;
}

// Whether number exceeds `limit` (at most 2^64 - 1).
bool exceeds(const big& number, std::uint64_t limit) {
  // Limbs from index 2 up weigh at least 2^64, so one that is not zero is beyond any 64-bit limit.
  for (std::size_t i = 2; i < number.size(); ++i)
    if (number[i] != 0) return true;
  std::uint64_t low = 0;
  if (!number.empty()) low = number[0];
  if (number.size() > 1) low |= std::uint64_t{number[1]} << 32;
  return low > limit;
}

// Drops everything above 64 bits, so the result is exact only after exceeds has bounded the
// number, as judge does before each use.
std::uint64_t low_bits(const big& number) {
  std::uint64_t low = number.empty() ? 0 : number[0];
  if (number.size() > 1) low |= std::uint64_t{number[1]} << 32;
  return low;
}

int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_extended(char c) { return digit(c) >= 0; }

// The literal's pieces, as loaded.
struct pieces {
  char sign = 0;
  std::string mantissa;
  char delimiter = 0;
  std::string based;
  bool closed = false;
  bool exponent_letter = false;
  char exponent_sign = 0;
  std::string exponent;
};

// A run of digits with single underscores after digits, from `i`.
std::size_t take_run(std::string_view text, std::size_t i,
                     bool (*is_digit)(char), std::string& run) {
  if (i >= text.size() || !is_digit(text[i])) return i;
  run += text[i++];
  // The first digit is already in run, so back() has a character to look at. "1__2" yields "1_"
  // and stops at the second underscore; the trailing one stays in the run for judge to reject.
  while (i < text.size() &&
         (is_digit(text[i]) || (text[i] == '_' && run.back() != '_')))
    run += text[i++];
  return i;
}

// Takes as many bytes as the syntax allows and returns their count, even for a malformed literal:
// "+x" gives 1 with an empty mantissa. "16#FF#E1" gives 8, with mantissa "16", based "FF", closed
// set and exponent "1".
std::size_t load(std::string_view text, pieces& p) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) p.sign = text[i++];
  i = take_run(text, i, is_decimal, p.mantissa);
  if (p.mantissa.empty()) return i;
  if (i < text.size() && (text[i] == '#' || text[i] == ':')) {
    p.delimiter = text[i++];
    i = take_run(text, i, is_extended, p.based);
    // Only the character that opened the based part closes it, so "16#F:" stays unclosed and its
    // colon is not consumed.
    if (i < text.size() && text[i] == p.delimiter) {
      p.closed = true;
      ++i;
    }
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    p.exponent_letter = true;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      p.exponent_sign = text[i++];
    i = take_run(text, i, is_decimal, p.exponent);
  }
  return i;
}

// The value of a run of digits in `base`; sets `bad` for a digit not below
// it.
big value_of(const std::string& run, std::uint32_t base, bool& bad) {
  big number{0};
  for (const char c : run) {
    if (c == '_') continue;
    const int d = digit(c);
    // A bad digit is skipped and the flag is never cleared here, so the number means nothing once
    // bad is set.
    if (d >= static_cast<int>(base))
      bad = true;
    else
      multiply_add(number, base, static_cast<std::uint32_t>(d));
  }
  return number;
}

constexpr std::uint64_t max_unsigned = 0xFFFF'FFFFu;

// Writes value only when the outcome is VALUE. Some malformations return at once; other failures
// are held in flags, because a conversion failure found later must win over left-over text found
// earlier.
read_outcome judge(const pieces& p, std::int32_t& value) {
  if (p.mantissa.empty() || p.mantissa.back() == '_')
    return read_outcome::CONVERSION_FAILURE;
  bool conversion_failure = false;
  bool left_over = false;
  bool bad_digit = false;
  big number = value_of(p.mantissa, 10, bad_digit);
  if (exceeds(number, max_unsigned)) conversion_failure = true;
  std::uint32_t base = 10;

  const bool based_tried = p.delimiter != 0 && (!p.based.empty() || p.closed);
  if (p.delimiter != 0 && !based_tried) left_over = true;  // delimiter last
  bool based_abandoned = false;
  if (based_tried) {
    // The order matters: low_bits is exact only once the number is known not to exceed 16.
    const bool valid_base = !exceeds(number, 16) && low_bits(number) >= 2;
    if (!valid_base) conversion_failure = true;
    base = valid_base ? static_cast<std::uint32_t>(low_bits(number)) : 16;
    if (p.based.empty()) {
      based_abandoned = true;  // "16##": no digit after the delimiter
      left_over = true;
    } else {
      if (!p.closed || p.based.back() == '_')
        return read_outcome::CONVERSION_FAILURE;
      number = value_of(p.based, base, bad_digit);
      if (bad_digit || exceeds(number, max_unsigned)) conversion_failure = true;
    }
  }

  // After "16##" an exponent is not applied; it only counts as left-over text, and the number
  // stays 16.
  if (p.exponent_letter && !based_abandoned) {
    if (p.exponent_sign == '-' || p.exponent.empty()) {
      left_over = true;  // no exponent: the letter is left unconverted
    } else {
      if (p.exponent.back() == '_') return read_outcome::CONVERSION_FAILURE;
      bool unused = false;
      const big exponent = value_of(p.exponent, 10, unused);
      // Scaling zero, or scaling by a zero exponent, changes nothing. Skipping it also keeps
      // "0E999" a valid 0 instead of failing the limit of 40 below.
      if (!is_zero(number) && !is_zero(exponent)) {
        // Past 40 powers of a base of 2 or more nothing nonzero fits.
        if (exceeds(exponent, 40)) return read_outcome::CONVERSION_FAILURE;
        for (std::uint64_t i = 0; i < low_bits(exponent); ++i)
          multiply_add(number, base, 0);
        // With base 16, "16#1#E7" gives 268435456 and passes, while "16#1#E8" gives 2^32 and
        // fails.
        if (exceeds(number, max_unsigned))
          return read_outcome::CONVERSION_FAILURE;
      }
    }
  } else if (p.exponent_letter) {
    left_over = true;
  }

  if (conversion_failure) return read_outcome::CONVERSION_FAILURE;
  const std::uint64_t magnitude = low_bits(number);
  const bool negative = p.sign == '-';
  // The negative range reaches one further: "-2147483648" is a value, "2147483648" a conversion
  // failure although it passed the unsigned limit.
  if (magnitude > (negative ? 2147483648u : 2147483647u))
    return read_outcome::CONVERSION_FAILURE;
  if (left_over) return read_outcome::FIELD_FAILURE;
  // The negation is done in 64 bits because 2147483648 has no positive 32-bit form.
  value = static_cast<std::int32_t>(negative
                                        ? -static_cast<std::int64_t>(magnitude)
                                        : static_cast<std::int64_t>(magnitude));
  return read_outcome::VALUE;
}

}  // namespace

expected_read expect_read(std::string_view input, position before,
                          bool regular_file) {
  expected_read expected;
  position& at = expected.after;
  at = before;
  std::size_t i = 0;
  for (; i < input.size(); ++i) {
    const char c = input[i];
    if (c == ' ' || c == '\t') {
      ++at.col;
    } else if (c == '\n') {
      ++at.line;
      at.col = 1;
    } else if (c == '\f' && regular_file) {
      // Without regular_file a form feed ends the skipping instead; load then takes nothing and
      // judge reports a conversion failure.
      ++at.page;
      at.line = 1;
    } else {
      break;
    }
  }
  if (i == input.size()) {
    expected.consumed = i;
    return expected;  // end of input before a literal
  }
  pieces p;
  const std::size_t length = load(input.substr(i), p);
  expected.consumed = i + length;
  at.col += static_cast<std::int32_t>(length);
  expected.outcome = judge(p, expected.value);
  return expected;
}

}  // namespace ostrand::fuzz
