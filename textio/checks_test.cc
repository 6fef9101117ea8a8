// Every check the channel and integer operations make before they act, in
// the order they make them: a count, length, width or base out of range
// first, then no channel (STATUS_ERROR), then the wrong mode (MODE_ERROR);
// each with its exact condition and message, and nothing read or written.
// The forms without a channel make the same checks on the current input
// or output, which shutdown leaves empty.
#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/channel_testing.h"
#include "tests/support/condition_testing.h"
#include "textio/integer_text_io.h"
#include "textio/text_io.h"

namespace ostrand {
namespace {

using testing_support::input_channel;
using testing_support::output_channel;
using testing_support::stream_kind;
using text_io::text_afcb;

// The channel an operation is given: none, an input channel, an output
// channel (written from its start or appended to).
enum class channel_state : std::uint8_t { NONE, INPUT, OUTPUT, APPEND };

// One row of the table: a call, the channel it is made on, and the condition it must raise. A row
// holds no expected value or output, because expect_rejected demands the same for all of them:
// untouched streams and unmoved counters.
struct check_case {
  // Used only as trace text in a failure report. It need not be unique: "get" names three rows
  // that differ in state and expected condition.
  const char* operation;
  // A plain function pointer, so the lambdas in the table cannot capture. An operation reaches its
  // channel either through this parameter or, when the lambda ignores it, through current_in and
  // current_out.
  void (*call)(text_afcb* file);
  channel_state state;
  // Points to one of the rt condition objects; it is dereferenced for every row, so it must not be
  // null.
  const rt::exception_data* kind;
  const char* message;
};

// Expected from get, skip_line and integer get alike when there is no channel, whether it was
// passed or is the current input.
constexpr char read_none[] = "s-fileio:174";
// Integer get reaches its mode check by two routes: width 0 goes through load_skip, any other
// width through load_width, which calls check_read_status before its first getc. The rows with
// widths 0 and 4 cover both.
constexpr char read_mode[] = "s-fileio:176";
// For integer put the image is built first, but check_on_one_line calls check_write_status before
// it looks at line_length, so a null channel ends in this message and is not dereferenced there.
constexpr char write_none[] = "s-fileio:187";
// Expected also from operations that write no text: line_length and page_length only ask for a
// setting, yet they need a channel for output.
constexpr char write_mode[] = "s-fileio:189";
// Expected where either mode would do and only a missing channel is an error, so these rows have
// no wrong-mode counterpart. The mode and name operations report their own messages instead.
constexpr char closed[] = "s-fileio:163";

using channel_state::APPEND;
using channel_state::INPUT;
using channel_state::NONE;
using channel_state::OUTPUT;

// The range rows all run without a channel, so two checks could fail and the expected message
// proves which comes first: new_line(f, 0) must give CONSTRAINT_ERROR, while new_line(f, 1) on the
// same null channel gives STATUS_ERROR. With an open channel such a row would say nothing about
// order. Rows meant for the later checks therefore need arguments in range, such as width 0 or 11
// and base 10. An empty string is still checked, although it has nothing to write.
const check_case check_cases[] = {
    // Counts, lengths, widths and bases out of range, before the channel.
    {"new_line 0", [](text_afcb* f) { text_io::new_line(f, 0); }, NONE,
     &rt::CONSTRAINT_ERROR, "a-textio:901 explicit raise"},
    {"new_line -1, current output", [](text_afcb*) { text_io::new_line(-1); },
     NONE, &rt::CONSTRAINT_ERROR, "a-textio:901 explicit raise"},
    {"skip_line 0", [](text_afcb* f) { text_io::skip_line(f, 0); }, NONE,
     &rt::CONSTRAINT_ERROR, "a-textio:1572 explicit raise"},
    {"skip_line 0, current input", [](text_afcb*) { text_io::skip_line(0); },
     NONE, &rt::CONSTRAINT_ERROR, "a-textio:1572 explicit raise"},
    {"set_line_length -1",
     [](text_afcb* f) { text_io::set_line_length(f, -1); }, NONE,
     &rt::CONSTRAINT_ERROR, "a-textio:1511 explicit raise"},
    {"set_page_length -1",
     [](text_afcb* f) { text_io::set_page_length(f, -1); }, NONE,
     &rt::CONSTRAINT_ERROR, "a-textio:1544 explicit raise"},
    {"integer get, width 256",
     [](text_afcb* f) { integer_text_io::get(f, 256); }, NONE,
     &rt::CONSTRAINT_ERROR, "field width out of range"},
    {"integer get, width -1, current input",
     [](text_afcb*) { integer_text_io::get(-1); }, NONE, &rt::CONSTRAINT_ERROR,
     "field width out of range"},
    {"integer put, width 256",
     [](text_afcb* f) { integer_text_io::put(f, 1, 256, 10); }, NONE,
     &rt::CONSTRAINT_ERROR, "field width out of range"},
    {"integer put, width -1",
     [](text_afcb* f) { integer_text_io::put(f, 1, -1, 10); }, NONE,
     &rt::CONSTRAINT_ERROR, "field width out of range"},
    {"integer put, base 1",
     [](text_afcb* f) { integer_text_io::put(f, 1, 11, 1); }, NONE,
     &rt::CONSTRAINT_ERROR, "number base out of range"},
    {"integer put, base 17, current output",
     [](text_afcb*) { integer_text_io::put(1, 11, 17); }, NONE,
     &rt::CONSTRAINT_ERROR, "number base out of range"},

    // Reading: no channel, then a channel for output.
    {"get", [](text_afcb* f) { text_io::get(f); }, NONE, &rt::STATUS_ERROR,
     read_none},
    {"get, current input", [](text_afcb*) { text_io::get(); }, NONE,
     &rt::STATUS_ERROR, read_none},
    {"skip_line", [](text_afcb* f) { text_io::skip_line(f, 1); }, NONE,
     &rt::STATUS_ERROR, read_none},
    {"skip_line, current input", [](text_afcb*) { text_io::skip_line(1); },
     NONE, &rt::STATUS_ERROR, read_none},
    {"integer get", [](text_afcb* f) { integer_text_io::get(f, 0); }, NONE,
     &rt::STATUS_ERROR, read_none},
    {"integer get, current input", [](text_afcb*) { integer_text_io::get(0); },
     NONE, &rt::STATUS_ERROR, read_none},
    {"get", [](text_afcb* f) { text_io::get(f); }, OUTPUT, &rt::MODE_ERROR,
     read_mode},
    {"get", [](text_afcb* f) { text_io::get(f); }, APPEND, &rt::MODE_ERROR,
     read_mode},
    {"skip_line", [](text_afcb* f) { text_io::skip_line(f, 1); }, OUTPUT,
     &rt::MODE_ERROR, read_mode},
    {"skip_line, current input", [](text_afcb*) { text_io::skip_line(1); },
     APPEND, &rt::MODE_ERROR, read_mode},
    {"integer get", [](text_afcb* f) { integer_text_io::get(f, 0); }, OUTPUT,
     &rt::MODE_ERROR, read_mode},
    {"integer get, width 4", [](text_afcb* f) { integer_text_io::get(f, 4); },
     APPEND, &rt::MODE_ERROR, read_mode},

    // Writing: no channel, then a channel for input.
    {"put character", [](text_afcb* f) { text_io::put(f, 'a'); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"put character, current output", [](text_afcb*) { text_io::put('a'); },
     NONE, &rt::STATUS_ERROR, write_none},
    {"put empty string", [](text_afcb* f) { text_io::put(f, ""); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"put string, current output", [](text_afcb*) { text_io::put("ab"); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"put_line", [](text_afcb* f) { text_io::put_line(f, "a"); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"put_line, current output", [](text_afcb*) { text_io::put_line("a"); },
     NONE, &rt::STATUS_ERROR, write_none},
    {"new_line", [](text_afcb* f) { text_io::new_line(f, 1); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"new_line, current output", [](text_afcb*) { text_io::new_line(1); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"new_page", [](text_afcb* f) { text_io::new_page(f); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"flush", [](text_afcb* f) { text_io::flush(f); }, NONE, &rt::STATUS_ERROR,
     write_none},
    {"line_length", [](text_afcb* f) { text_io::line_length(f); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"page_length", [](text_afcb* f) { text_io::page_length(f); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"set_line_length", [](text_afcb* f) { text_io::set_line_length(f, 0); },
     NONE, &rt::STATUS_ERROR, write_none},
    {"set_page_length", [](text_afcb* f) { text_io::set_page_length(f, 0); },
     NONE, &rt::STATUS_ERROR, write_none},
    {"integer put", [](text_afcb* f) { integer_text_io::put(f, 1, 11, 10); },
     NONE, &rt::STATUS_ERROR, write_none},
    {"integer put, current output",
     [](text_afcb*) { integer_text_io::put(1, 11, 10); }, NONE,
     &rt::STATUS_ERROR, write_none},
    {"put character", [](text_afcb* f) { text_io::put(f, 'a'); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"put empty string", [](text_afcb* f) { text_io::put(f, ""); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"put_line, current output", [](text_afcb*) { text_io::put_line("a"); },
     INPUT, &rt::MODE_ERROR, write_mode},
    {"new_line", [](text_afcb* f) { text_io::new_line(f, 1); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"new_page", [](text_afcb* f) { text_io::new_page(f); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"flush", [](text_afcb* f) { text_io::flush(f); }, INPUT, &rt::MODE_ERROR,
     write_mode},
    {"line_length", [](text_afcb* f) { text_io::line_length(f); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"page_length", [](text_afcb* f) { text_io::page_length(f); }, INPUT,
     &rt::MODE_ERROR, write_mode},
    {"set_line_length", [](text_afcb* f) { text_io::set_line_length(f, 0); },
     INPUT, &rt::MODE_ERROR, write_mode},
    {"set_page_length", [](text_afcb* f) { text_io::set_page_length(f, 0); },
     INPUT, &rt::MODE_ERROR, write_mode},
    {"integer put", [](text_afcb* f) { integer_text_io::put(f, 1, 11, 10); },
     INPUT, &rt::MODE_ERROR, write_mode},

    // The operations of any open channel.
    {"col", [](text_afcb* f) { text_io::col(f); }, NONE, &rt::STATUS_ERROR,
     closed},
    {"line", [](text_afcb* f) { text_io::line(f); }, NONE, &rt::STATUS_ERROR,
     closed},
    {"page", [](text_afcb* f) { text_io::page(f); }, NONE, &rt::STATUS_ERROR,
     closed},
    {"terminate_line", [](text_afcb* f) { text_io::terminate_line(f); }, NONE,
     &rt::STATUS_ERROR, closed},
    {"close", [](text_afcb* f) { text_io::close(f); }, NONE, &rt::STATUS_ERROR,
     closed},
    {"mode", [](text_afcb* f) { text_io::mode(f); }, NONE, &rt::STATUS_ERROR,
     "s-fileio:664"},
    {"name", [](text_afcb* f) { text_io::name(f); }, NONE, &rt::STATUS_ERROR,
     "s-fileio:677"},
};

// The current input and output are the channel of the case for as long as
// it runs.
class current_channels {
 public:
  // Both old pointers are saved by the initializers, before the body overwrites them. A null file
  // is allowed and leaves no current channel, which the NONE rows for the current input or output
  // rely on.
  explicit current_channels(text_afcb* file)
      : in_(text_io::current_in), out_(text_io::current_out) {
    text_io::current_in = file;
    text_io::current_out = file;
  }
  // Restores on every way out of the scope, an exception included. Otherwise both globals would
  // keep pointing at a channel that dies with its case.
  ~current_channels() {
    text_io::current_in = in_;
    text_io::current_out = out_;
  }
  // A copy would restore the pointers a second time, possibly after another guard had set them.
  current_channels(const current_channels&) = delete;
  current_channels& operator=(const current_channels&) = delete;

 private:
  // Borrowed, like out_: the destructor only writes the pointers back and closes nothing.
  text_afcb* in_;
  text_afcb* out_;
};

// Builds both channels for every case, even for NONE, so that the checks at the end also catch an
// operation that touches the wrong stream.
void expect_rejected(const check_case& c) {
  SCOPED_TRACE(c.operation);
  // A valid integer and a line end: a get or skip_line that went ahead would succeed and consume
  // something, which the unread check then shows.
  input_channel input("7\n", stream_kind::PIPE);
  output_channel output;
  // Stays null for NONE, which is how these operations are told there is no channel.
  text_afcb* file = nullptr;
  if (c.state == INPUT) file = input.file();
  if (c.state == OUTPUT || c.state == APPEND) file = output.file();
  // Changes only the mode field; the stream is the same as for OUTPUT.
  if (c.state == APPEND) file->mode = text_io::APPEND_FILE;
  {
    // The guard needs a name: an unnamed temporary would restore the old channels before the call
    // below runs.
    const current_channels current(file);
    EXPECT_CONDITION(c.call(file), *c.kind, c.message);
  }
  EXPECT_EQ(input.unread(), "7\n");
  EXPECT_EQ(output.written(), "");
  // Without a channel there are no counters to look at.
  if (file != nullptr) {
    EXPECT_EQ(file->col, 1);
    EXPECT_EQ(file->line, 1);
  }
}

// Each case gets new channels, so no row depends on what an earlier one did, and rows can be added
// or reordered freely.
TEST(Checks, EachOperationRejectsWhatItCannotActOn) {
  for (const check_case& c : check_cases) expect_rejected(c);
}

}  // namespace
}  // namespace ostrand
