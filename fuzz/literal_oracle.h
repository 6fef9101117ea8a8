// What reading one Integer with width 0 must do, worked out independently
// of the reader: which bytes the rules consume, and the literal's exact
// value in arbitrary precision.
#ifndef OSTRAND_FUZZ_LITERAL_ORACLE_H_
#define OSTRAND_FUZZ_LITERAL_ORACLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrand::fuzz {

enum class read_outcome : std::uint8_t {
  VALUE,
  CONVERSION_FAILURE,
  FIELD_FAILURE,
  END_OF_INPUT
};

struct position {
  std::int32_t page = 1;
  std::int32_t line = 1;
  std::int32_t col = 1;
};

struct expected_read {
  read_outcome outcome = read_outcome::END_OF_INPUT;
  std::int32_t value = 0;
  std::size_t consumed = 0;  // bytes of the input the read takes
  position after;            // the channel's counters afterwards
};

// The read of the literal at the start of `input`, from counters `before`;
// page marks are skipped when `regular_file`.
expected_read expect_read(std::string_view input, position before,
                          bool regular_file);

}  // namespace ostrand::fuzz

#endif  // OSTRAND_FUZZ_LITERAL_ORACLE_H_
