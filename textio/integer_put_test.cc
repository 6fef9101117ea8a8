// Writing Integer images: every width and base path, the column count and
// the placement on a bounded line.
#include <string>

#include "gtest/gtest.h"
#include "tests/support/channel_testing.h"
#include "tests/support/condition_testing.h"
#include "textio/integer_text_io.h"

namespace ostrand {
namespace {

using testing_support::output_channel;

// Runs integer_text_io::put on a fresh output channel and compares the bytes written and the
// channel's counters with images spelled out by hand. A table drives the loop over widths and
// bases; the tests after it take the widest field, the default arguments and a bounded line, where
// one channel is reused and its text accumulates.
struct put_case {
  int item;
  int width;
  int base;
  std::string image;
};

// Blanks are the width less the image length, sign included: -2147483648 in base 2 takes 4 + 31 +
// 1 = 36 characters, so width 40 leaves 4 blanks and width 255 leaves 219.
const put_case put_cases[] = {
    // Decimal in the dialogue's fields.
    {5, 11, 10, "          5"},
    {-5, 11, 10, "         -5"},
    {0, 11, 10, "          0"},
    {2147483647, 11, 10, " 2147483647"},
    {-2147483648, 11, 10, "-2147483648"},
    // Narrower than the image: never cut.
    {123456789, 3, 10, "123456789"},
    {-42, 2, 10, "-42"},
    {42, 0, 10, "42"},
    {-42, 0, 10, "-42"},
    // Based.
    {0, 0, 16, "16#0#"},
    {255, 0, 16, "16#FF#"},
    {255, 10, 16, "    16#FF#"},
    {-255, 10, 16, "   -16#FF#"},
    {10, 0, 2, "2#1010#"},
    {-1, 0, 2, "-2#1#"},
    {255, 0, 8, "8#377#"},
    {100, 20, 13, "              13#79#"},
    {-2147483648, 0, 2, "-2#1" + std::string(31, '0') + "#"},
    {2147483647, 0, 16, "16#7FFFFFFF#"},
    {-2147483648, 40, 2, "    -2#1" + std::string(31, '0') + "#"},
    // The widest field.
    {-2147483648, 255, 10, std::string(244, ' ') + "-2147483648"},
    {-2147483648, 255, 2,
     std::string(219, ' ') + "-2#1" + std::string(31, '0') + "#"},
    {7, 255, 16, std::string(250, ' ') + "16#7#"},
};

TEST(IntegerPut, WritesTheImageAndCountsIt) {
  for (const put_case& c : put_cases) {
    SCOPED_TRACE(c.image);
    output_channel channel;
    // Starting away from column 1 shows that put adds to col: "16#FF#" moves it from 3 to 9.
    channel.file()->col = 3;
    integer_text_io::put(channel.file(), c.item, c.width, c.base);
    EXPECT_EQ(channel.written(), c.image);
    EXPECT_EQ(channel.file()->col, 3 + static_cast<int>(c.image.size()));
  }
}

TEST(IntegerPut, WidestFieldIsPadded) {
  output_channel channel;
  integer_text_io::put(channel.file(), -7, 255, 10);
  EXPECT_EQ(channel.written(), std::string(253, ' ') + "-7");
}

TEST(IntegerPut, DefaultsAreElevenColumnsInDecimal) {
  output_channel channel;
  integer_text_io::put(channel.file(), 8);
  EXPECT_EQ(channel.written(), "          8");
}

TEST(IntegerPut, BoundedLineKeepsAFieldWhole) {
  output_channel channel;
  channel.file()->line_length = 20;
  // col is the column the next character takes, so the field fills columns 10 to 20 and leaves col
  // one past the bound.
  channel.file()->col = 10;  // 10 + 11 = 21: still fits
  integer_text_io::put(channel.file(), 1, 11, 10);
  EXPECT_EQ(channel.written(), "          1");
  EXPECT_EQ(channel.file()->col, 21);

  channel.file()->col = 11;  // would pass column 20: a new line first
  integer_text_io::put(channel.file(), 2, 11, 10);
  EXPECT_EQ(channel.written(), "          1\n          2");
  EXPECT_EQ(channel.file()->line, 2);
  EXPECT_EQ(channel.file()->col, 12);

  // A field of 21 can never fit a line of 20, so the condition comes before any output, even a
  // line mark.
  EXPECT_CONDITION(integer_text_io::put(channel.file(), 3, 21, 10),
                   rt::LAYOUT_ERROR, "a-tigeau:83");
  EXPECT_EQ(channel.written(), "          1\n          2");
}

}  // namespace
}  // namespace ostrand
