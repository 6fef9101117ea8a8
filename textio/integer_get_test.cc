// Reading Integers with width 0 from real streams: value or condition, what
// stays unread, and the counters.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/channel_testing.h"
#include "tests/support/condition_testing.h"
#include "textio/integer_text_io.h"
#include "textio/internal/val_int.h"

namespace ostrand {
namespace {

using testing_support::input_channel;
using testing_support::stream_kind;

enum outcome : std::uint8_t {
  VALUE,
  CONVERSION_FAILURE,
  FIELD_FAILURE,
  END_OF_INPUT
};

struct get_case {
  std::string input;  // bytes on the stream
  outcome result;
  int value;           // when result is VALUE
  std::string unread;  // what the next read sees
};

std::string zeros(std::size_t count) { return std::string(count, '0'); }

std::string repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

const std::vector<get_case> get_cases = {
    // Signs, blanks, underscores.
    {"+7\n", VALUE, 7, "\n"},
    {" 42\n", VALUE, 42, "\n"},
    {"\t42\n", VALUE, 42, "\n"},
    {"1_000\n", VALUE, 1000, "\n"},
    // Based literals.
    {"16#FF#\n", VALUE, 255, "\n"},
    {"16#ff#\n", VALUE, 255, "\n"},
    {"2#1010#\n", VALUE, 10, "\n"},
    {"16:FF:\n", VALUE, 255, "\n"},
    {"16#F_F#\n", VALUE, 255, "\n"},
    // Exponents.
    {"1E3\n", VALUE, 1000, "\n"},
    {"7e+1\n", VALUE, 70, "\n"},
    {"16#1#E2\n", VALUE, 256, "\n"},
    {"1E9\n", VALUE, 1000000000, "\n"},
    {"0E99999999999\n", VALUE, 0, "\n"},
    // The ends of the range.
    {"2147483647\n", VALUE, 2147483647, "\n"},
    {"-2147483648\n", VALUE, -2147483648, "\n"},
    {"-16#80000000#\n", VALUE, -2147483648, "\n"},
    {"-2#1#E31\n", VALUE, -2147483648, "\n"},
    // The first character that cannot continue the literal stays.
    {"12abc\n", VALUE, 12, "abc\n"},
    {"0x10\n", VALUE, 0, "x10\n"},
    {"3.14\n", VALUE, 3, ".14\n"},
    {"1 2\n", VALUE, 1, " 2\n"},
    {"1\r\n", VALUE, 1, "\r\n"},
    {"\n5\n", VALUE, 5, "\n"},
    {"   \n5\n", VALUE, 5, "\n"},
    {"42", VALUE, 42, ""},
    // End of input before a literal.
    {"   \n", END_OF_INPUT, 0, ""},
    {"", END_OF_INPUT, 0, ""},
    // Text left unconverted.
    {"1e-1\n", FIELD_FAILURE, 0, "\n"},
    {"1e\n", FIELD_FAILURE, 0, "\n"},
    {"1E+\n", FIELD_FAILURE, 0, "\n"},
    {"5#\n", FIELD_FAILURE, 0, "\n"},
    {"16#G#\n", FIELD_FAILURE, 0, "G#\n"},
    {"16#_F#\n", FIELD_FAILURE, 0, "_F#\n"},
    {"1E_1\n", FIELD_FAILURE, 0, "_1\n"},
    {"16##\n", FIELD_FAILURE, 0, "\n"},
    // Malformed or out of range.
    {"--5\n", CONVERSION_FAILURE, 0, "-5\n"},
    {"- 5\n", CONVERSION_FAILURE, 0, " 5\n"},
    {"+-5\n", CONVERSION_FAILURE, 0, "-5\n"},
    {"_1\n", CONVERSION_FAILURE, 0, "_1\n"},
    {"1__0\n", CONVERSION_FAILURE, 0, "_0\n"},
    {"1_\n", CONVERSION_FAILURE, 0, "\n"},
    {"2147483648\n", CONVERSION_FAILURE, 0, "\n"},
    {"4294967296\n", CONVERSION_FAILURE, 0, "\n"},
    {"1E10\n", CONVERSION_FAILURE, 0, "\n"},
    {"2#1#E31\n", CONVERSION_FAILURE, 0, "\n"},
    {"16#FFFFFFFF#\n", CONVERSION_FAILURE, 0, "\n"},
    {"8#9#\n", CONVERSION_FAILURE, 0, "\n"},
    {"1#1#\n", CONVERSION_FAILURE, 0, "\n"},
    {"17#1#\n", CONVERSION_FAILURE, 0, "\n"},
    {"16#FF\n", CONVERSION_FAILURE, 0, "\n"},
    {"16#FF:\n", CONVERSION_FAILURE, 0, ":\n"},
    {"16:FF#\n", CONVERSION_FAILURE, 0, "#\n"},
    {"16#F_#\n", CONVERSION_FAILURE, 0, "\n"},
    {"99999999999e\n", CONVERSION_FAILURE, 0, "\n"},
    // Literals longer than the load buffer convert as a whole.
    {zeros(300) + "7\n", VALUE, 7, "\n"},
    {zeros(254) + "12\n", VALUE, 12, "\n"},
    {zeros(250) + "123456\n", VALUE, 123456, "\n"},
    {"16#" + zeros(300) + "1#\n", VALUE, 1, "\n"},
    {"1E" + zeros(300) + "2\n", VALUE, 100, "\n"},
    {"-" + zeros(300) + "2147483648\n", VALUE, -2147483648, "\n"},
    {"0E" + std::string(300, '9') + "\n", VALUE, 0, "\n"},
    {"16#" + zeros(300) + "#E" + zeros(300) + "5\n", VALUE, 0, "\n"},
    {repeated("0_", 200) + "5\n", VALUE, 5, "\n"},
    {repeated("0_", 200) + "x\n", CONVERSION_FAILURE, 0, "x\n"},
    {std::string(300, '1') + "\n", CONVERSION_FAILURE, 0, "\n"},
    {"2#" + std::string(300, '1') + "#\n", CONVERSION_FAILURE, 0, "\n"},
    {"1E" + std::string(300, '9') + "\n", CONVERSION_FAILURE, 0, "\n"},
    {zeros(300) + "16#" + zeros(300) + "F_F#E" + zeros(300) + "1\n", VALUE,
     4080, "\n"},
    // The longest text the loader stores: a sign, three runs of as many
    // digits as it keeps, each with a trailing underscore, two delimiters,
    // an exponent letter and its sign.
    {"-" + std::string(50, '1') + "_#" + std::string(50, '1') + "_#E+" +
         std::string(50, '1') + "_\n",
     CONVERSION_FAILURE, 0, "\n"},
};

void expect_get(const get_case& c, stream_kind kind) {
  input_channel channel(c.input, kind);
  switch (c.result) {
  case VALUE:
    EXPECT_EQ(integer_text_io::get(channel.file(), 0), c.value);
    break;
  case CONVERSION_FAILURE:
    EXPECT_CONDITION(integer_text_io::get(channel.file(), 0), rt::DATA_ERROR,
                     "a-tiinio:69 instantiated at a-inteio:18");
    break;
  case FIELD_FAILURE:
    EXPECT_CONDITION(integer_text_io::get(channel.file(), 0), rt::DATA_ERROR,
                     "a-tigeau:59");
    break;
  case END_OF_INPUT:
    EXPECT_CONDITION(integer_text_io::get(channel.file(), 0), rt::END_ERROR,
                     "a-textio:409");
    break;
  }
  EXPECT_EQ(channel.unread(), c.unread);
}

TEST(IntegerGet, ReadsLiteralsAsTheRulesSay) {
  for (const stream_kind kind : {stream_kind::REGULAR_FILE, stream_kind::PIPE})
    for (const get_case& c : get_cases) {
      SCOPED_TRACE(c.input.substr(0, 40));
      expect_get(c, kind);
    }
}

TEST(IntegerGet, CountsEveryConsumedCharacter) {
  input_channel channel("\n\n  " + zeros(300) + "7 8\n", stream_kind::PIPE);
  EXPECT_EQ(integer_text_io::get(channel.file(), 0), 7);
  EXPECT_EQ(channel.file()->line, 3);
  EXPECT_EQ(channel.file()->col, 3 + 301);  // two blanks and the literal
  EXPECT_EQ(integer_text_io::get(channel.file(), 0), 8);
  EXPECT_EQ(channel.file()->col, 3 + 301 + 2);
}

TEST(IntegerGet, PageMarkIsSkippedOnlyOnARegularFile) {
  input_channel file("\f5\n", stream_kind::REGULAR_FILE);
  EXPECT_EQ(integer_text_io::get(file.file(), 0), 5);
  EXPECT_EQ(file.file()->page, 2);
  EXPECT_EQ(file.unread(), "\n");

  input_channel pipe("\f5\n", stream_kind::PIPE);
  EXPECT_CONDITION(integer_text_io::get(pipe.file(), 0), rt::DATA_ERROR,
                   "a-tiinio:69 instantiated at a-inteio:18");
  EXPECT_EQ(pipe.file()->col, 1);  // the FF was pushed back uncounted
  EXPECT_EQ(pipe.unread(), "\f5\n");
}

TEST(IntegerGet, CurrentInputHasItsOwnReplacementMessage) {
  input_channel channel("x\n", stream_kind::PIPE);
  text_io::text_afcb* const saved = text_io::current_in;
  text_io::current_in = channel.file();
  EXPECT_CONDITION(integer_text_io::get(0), rt::DATA_ERROR,
                   "a-tiinio:89 instantiated at a-inteio:18");
  text_io::current_in = saved;
}

TEST(IntegerGet, ReadErrorIsADeviceError) {
  input_channel channel("\n 12", stream_kind::PIPE);
  close(fileno(channel.file()->stream));  // the first refill fails
  EXPECT_CONDITION(integer_text_io::get(channel.file(), 0), rt::DEVICE_ERROR,
                   "a-textio:778");
  EXPECT_EQ(channel.file()->line, 1);
}

TEST(IntegerGet, ReadErrorWhileLoadingIsADeviceError) {
  input_channel channel(" 12", stream_kind::PIPE);
  std::FILE* const stream = channel.file()->stream;
  std::ungetc(std::fgetc(stream), stream);  // all three bytes now buffered
  close(fileno(stream));                    // the next refill fails
  EXPECT_CONDITION(integer_text_io::get(channel.file(), 0), rt::DEVICE_ERROR,
                   "a-tigeau:101");
  EXPECT_EQ(channel.file()->col, 4);  // the blank and the loaded digits
}

struct scan_case {
  std::string_view text;
  std::int32_t value;  // when it converts
  bool converts;
  std::size_t end;  // the scan position after the value
};

void expect_scan(const scan_case& c) {
  SCOPED_TRACE(c.text);
  std::size_t pos = 0;
  if (!c.converts) {
    EXPECT_CONDITION(integer_text_io::internal::scan_integer(c.text, pos),
                     rt::CONSTRAINT_ERROR, "bad input for integer value");
    return;
  }
  EXPECT_EQ(integer_text_io::internal::scan_integer(c.text, pos), c.value);
  EXPECT_EQ(pos, c.end);
}

// The conversion checks the text itself, also where the loader never hands
// it such a text: leading spaces are passed over, a sign needs a digit after
// it, a decimal run stops at a letter.
TEST(ScanInteger, ChecksTheTextItself) {
  constexpr scan_case cases[] = {
      {"  -12x", -12, true, 5}, {"+7", 7, true, 2},  {"12a", 12, true, 2},
      {"9:", 9, true, 1},       {"", 0, false, 0},   {"  ", 0, false, 0},
      {"x1", 0, false, 0},      {"+x", 0, false, 0}, {"-", 0, false, 0},
      {"- 1", 0, false, 0},
  };
  for (const scan_case& c : cases) expect_scan(c);
}

TEST(IntegerGet, WidthReadsAFieldOfTheLine) {
  input_channel channel("  12 345\n", stream_kind::PIPE);
  EXPECT_EQ(integer_text_io::get(channel.file(), 5), 12);
  EXPECT_EQ(integer_text_io::get(channel.file(), 10), 345);
  EXPECT_EQ(channel.unread(), "\n");

  input_channel bad("12x4\n", stream_kind::PIPE);
  EXPECT_CONDITION(integer_text_io::get(bad.file(), 4), rt::DATA_ERROR,
                   "a-tigeau:59");
}

}  // namespace
}  // namespace ostrand
