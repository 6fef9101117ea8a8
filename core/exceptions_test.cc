// Condition kinds and the message rules of every way of raising.
#include "core/exceptions.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/condition_testing.h"

namespace ostrand {
namespace {

// Checks the text and identity that a condition carries, from the kind's stored name to the
// occurrence a handler receives. The location cases call the message builder directly on a fresh
// occurrence, while the raising tests go through the throwing functions and compare what is
// caught. The last test copies a caught occurrence and raises again, to show that the copy stands
// alone.
TEST(Kinds, FullNamesCountTheirNul) {
  EXPECT_EQ(rt::DATA_ERROR.name(), "QOR.IO_EXCEPTIONS.DATA_ERROR");
  // The text has 28 characters, and the terminating NUL makes 29; name() leaves that NUL out.
  EXPECT_EQ(rt::DATA_ERROR.name_length, 29u);
  EXPECT_EQ(rt::CONSTRAINT_ERROR.name(), "CONSTRAINT_ERROR");
  EXPECT_EQ(rt::STORAGE_ERROR.name_length, 14u);
}

struct location_case {
  std::string location;
  int line;
  // Null leaves out the check text together with the space before it.
  const char* check;
  std::string message;
};

TEST(LocationMessage, FitsTwoHundredCharacters) {
  // These lengths sit at the edge of 200: 198 characters plus ":7" fill it exactly, whereas ":10"
  // would make 201, so the line is dropped and " e" takes the two places left.
  const std::string l198(198, 'u');
  const std::string l197(197, 'u');
  const std::string long_check(300, 'c');
  const location_case cases[] = {
      {"a-textio", 901, "explicit raise", "a-textio:901 explicit raise"},
      {"s-fileio", 174, nullptr, "s-fileio:174"},
      {"a-tiinio", 89, "instantiated at a-inteio:18",
       "a-tiinio:89 instantiated at a-inteio:18"},
      // A line of 0 or below adds nothing.
      {"unit", 0, nullptr, "unit"},
      {"unit", -3, "check", "unit check"},
      {"", 7, nullptr, ":7"},
      // The line goes in whole or not at all; the check text is cut.
      {l198, 7, "explicit raise", l198 + ":7"},
      {l198, 10, "explicit raise", l198 + " e"},
      {l197, 10, "explicit raise", l197 + ":10"},
      {l197, 100, "explicit raise", l197 + " ex"},
      {std::string(199, 'u'), 1, "explicit raise", std::string(199, 'u')},
      {std::string(250, 'u'), 1, "x", std::string(200, 'u')},
      {"unit", 2147483647, long_check.c_str(),
       "unit:2147483647 " + std::string(184, 'c')},
  };
  for (const location_case& c : cases) {
    SCOPED_TRACE(c.message);
    rt::exception_occurrence occurrence;
    rt::set_exception_c_msg(occurrence, rt::DEVICE_ERROR, c.location.c_str(),
                            c.line, c.check);
    // A kind is identified by its address, so the pointer is compared, not the name.
    EXPECT_EQ(occurrence.id, &rt::DEVICE_ERROR);
    EXPECT_EQ(occurrence.message(), c.message);
  }
}

TEST(Raising, EachWayFormsItsMessage) {
  EXPECT_CONDITION(rt::raise_exception(rt::END_ERROR, std::string(250, 'm')),
                   rt::END_ERROR, std::string(200, 'm'));
  EXPECT_CONDITION(rt::raise_exception(rt::END_ERROR, ""), rt::END_ERROR, "");
  EXPECT_CONDITION(rt::raise_with_location_and_msg(rt::MODE_ERROR, "u", 3),
                   rt::MODE_ERROR, "u:3");
  EXPECT_CONDITION(rt::raise_constraint_error_msg("u", 4, "range check"),
                   rt::CONSTRAINT_ERROR, "u:4 range check");
  // The caller passes no check text here; rcheck_04 supplies "explicit raise" itself.
  EXPECT_CONDITION(rt::rcheck_04("a-textio", 1572), rt::CONSTRAINT_ERROR,
                   "a-textio:1572 explicit raise");
}

TEST(Raising, SavedCopyOutlivesLaterConditions) {
  rt::exception_occurrence saved;
  try {
    rt::raise_exception(rt::DATA_ERROR, "first");
  } catch (const rt::exception_occurrence& occurrence) {
    // The copy is made inside the handler because the caught object is destroyed once the handler
    // ends.
    rt::save_occurrence(saved, occurrence);
  }
  try {
    // Longer than "first", so a message buffer shared with the saved occurrence would show up as
    // changed text.
    rt::raise_exception(rt::END_ERROR, "second, longer");
  } catch (const rt::exception_occurrence&) {  // NOLINT(bugprone-empty-catch)
    // Raised to leave the saved one as it was.
  }
  EXPECT_EQ(saved.id, &rt::DATA_ERROR);
  EXPECT_EQ(saved.message(), "first");
}

}  // namespace
}  // namespace ostrand
