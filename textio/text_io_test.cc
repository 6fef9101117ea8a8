// Text channels over real streams: bytes written and their write pattern,
// bytes consumed, the counters after each operation, and every message.
#include "textio/text_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/channel_testing.h"
#include "tests/support/condition_testing.h"
#include "textio/integer_text_io.h"
#include "textio/internal/channels.h"

namespace ostrand {
namespace {

using testing_support::input_channel;
using testing_support::output_channel;
using testing_support::stream_kind;

// An unbuffered channel on a packet socket: each write the channel makes
// arrives as one packet, so the write pattern can be read back.
class packet_channel {
 public:
  packet_channel() {
    socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_);
    file_.stream = fdopen(fds_[0], "w");
    std::setvbuf(file_.stream, nullptr, _IONBF, 0);
    file_.mode = text_io::OUT_FILE;
  }
  ~packet_channel() {
    std::fclose(file_.stream);
    close(fds_[1]);
  }
  text_io::text_afcb* file() { return &file_; }
  std::vector<std::string> writes() {
    std::vector<std::string> packets;
    char buffer[4096];
    for (ssize_t n;
         (n = recv(fds_[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      packets.emplace_back(buffer, static_cast<std::size_t>(n));
    return packets;
  }

 private:
  int fds_[2];
  text_io::text_afcb file_;
};

std::FILE* dev_full() {
  std::FILE* stream = std::fopen("/dev/full", "w");
  std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

using writes = std::vector<std::string>;

TEST(TextOutput, WritePattern) {
  packet_channel channel;
  text_io::put_line(channel.file(), "Please enter an integer:");
  text_io::put(channel.file(), "          5");
  text_io::put(channel.file(), "");
  text_io::new_line(channel.file(), 2);
  text_io::put_line(channel.file(), std::string(513, 'x'));
  text_io::put_line(channel.file(), "");
  std::string tail(512, 'x');
  tail.push_back('\n');
  EXPECT_EQ(channel.writes(),
            (writes{"Please enter an integer:\n", "          5", "\n", "\n",
                    "x", tail, "\n"}));
}

// The longest block put_line writes: the last 512 characters of the text,
// its line mark and the page mark that ends a full page.
TEST(TextOutput, LongLineEndingAPage) {
  packet_channel channel;
  text_io::set_page_length(channel.file(), 1);
  channel.file()->line = 2;
  text_io::put_line(channel.file(), std::string(600, 'x'));
  // Built in place, not as a sum of temporaries: GCC 14's link-time
  // optimiser otherwise warns of a copy into the short-string buffer on a
  // path the string's 514 characters never take (-Wstringop-overflow).
  std::string block(512, 'x');
  block += "\n\f";
  EXPECT_EQ(channel.writes(), (writes{std::string(88, 'x'), block}));
  EXPECT_EQ(channel.file()->page, 2);
  EXPECT_EQ(channel.file()->line, 1);
}

TEST(TextOutput, CountersFollowTheText) {
  output_channel channel;
  text_io::text_afcb* const file = channel.file();
  text_io::put(file, "          5");
  EXPECT_EQ(file->col, 12);
  text_io::put(file, 'x');
  EXPECT_EQ(file->col, 13);
  text_io::new_line(file, 1);
  EXPECT_EQ(file->col, 1);
  EXPECT_EQ(file->line, 2);
  text_io::put_line(file, "");
  EXPECT_EQ(file->line, 3);
  // LF and FF sent with put are data: they count as columns.
  text_io::put(file, "\n\f");
  EXPECT_EQ(file->col, 3);
  EXPECT_EQ(file->line, 3);
  EXPECT_EQ(channel.written(), "          5x\n\n\n\f");
}

TEST(TextOutput, BoundedLineAndPage) {
  output_channel channel;
  text_io::text_afcb* const file = channel.file();
  text_io::set_line_length(file, 3);
  text_io::put(file, "abcd");
  EXPECT_EQ(channel.written(), "abc\nd");
  EXPECT_EQ(file->col, 2);
  text_io::put_line(file, "ef");  // a bounded put_line is put and new_line
  EXPECT_EQ(channel.written(), "abc\ndef\n");

  output_channel paged;
  text_io::set_page_length(paged.file(), 2);
  // put_line tests the page before counting its line, new_line after.
  text_io::put_line(paged.file(), "a");
  text_io::put_line(paged.file(), "b");
  text_io::put_line(paged.file(), "c");
  EXPECT_EQ(paged.written(), "a\nb\nc\n\f");
  EXPECT_EQ(paged.file()->page, 2);
  EXPECT_EQ(paged.file()->line, 1);
  text_io::new_line(paged.file(), 3);
  EXPECT_EQ(paged.written(), "a\nb\nc\n\f\n\n\f\n");
  EXPECT_EQ(paged.file()->page, 3);
  EXPECT_EQ(paged.file()->line, 2);
}

TEST(TextOutput, NewPageNeverEndsInsideALine) {
  output_channel channel;
  text_io::new_page(channel.file());  // an empty page holds one line mark
  text_io::put_line(channel.file(), "a");
  text_io::new_page(channel.file());
  text_io::put(channel.file(), "b");
  text_io::new_page(channel.file());
  EXPECT_EQ(channel.written(), "\n\fa\n\fb\n\f");
  EXPECT_EQ(channel.file()->page, 4);
  EXPECT_EQ(channel.file()->line, 1);
  EXPECT_EQ(channel.file()->col, 1);
}

TEST(TextOutput, FailedWritesAreDeviceErrors) {
  output_channel full(dev_full());
  text_io::text_afcb* const file = full.file();
  EXPECT_CONDITION(text_io::put_line(file, "abc"), rt::DEVICE_ERROR,
                   "s-fileio:1083");
  EXPECT_EQ(file->line, 2);  // counted before the write failed
  EXPECT_CONDITION(text_io::put(file, "abc"), rt::DEVICE_ERROR,
                   "s-fileio:1083");
  EXPECT_EQ(file->col, 1);
  EXPECT_CONDITION(text_io::put(file, 'a'), rt::DEVICE_ERROR, "a-textio:1052");
  EXPECT_CONDITION(text_io::new_line(file, 1), rt::DEVICE_ERROR,
                   "a-textio:1194");
  EXPECT_CONDITION(text_io::new_page(file), rt::DEVICE_ERROR, "a-textio:1194");
  EXPECT_CONDITION(integer_text_io::put(file, 1, 11, 10), rt::DEVICE_ERROR,
                   "s-fileio:1083");  // a field is a string put

  text_io::text_afcb* const saved = text_io::current_out;
  text_io::current_out = file;
  EXPECT_CONDITION(text_io::put('a'), rt::DEVICE_ERROR, "a-textio:1069");
  text_io::current_out = saved;

  output_channel buffered(std::fopen("/dev/full", "w"));
  text_io::put(buffered.file(), "abc");  // held in the stream's buffer
  EXPECT_CONDITION(text_io::flush(buffered.file()), rt::DEVICE_ERROR,
                   "s-fileio:394");
}

TEST(TextInput, GetPassesMarksAndCountsThem) {
  input_channel channel("\n\n  x", stream_kind::PIPE);
  EXPECT_EQ(text_io::get(channel.file()), ' ');
  EXPECT_EQ(channel.file()->line, 3);
  EXPECT_EQ(channel.file()->col, 2);

  input_channel marks("\n\n\n", stream_kind::PIPE);
  EXPECT_CONDITION(text_io::get(marks.file()), rt::END_ERROR, "a-textio:409");
  EXPECT_EQ(marks.file()->line, 4);

  input_channel cr("\r\n", stream_kind::PIPE);
  EXPECT_EQ(text_io::get(cr.file()), '\r');
}

TEST(TextInput, PageMarkOnlyOnARegularFile) {
  input_channel file("\fa", stream_kind::REGULAR_FILE);
  file.file()->line = 5;
  EXPECT_EQ(text_io::get(file.file()), 'a');
  EXPECT_EQ(file.file()->page, 2);
  EXPECT_EQ(file.file()->line, 1);
  EXPECT_EQ(file.file()->col, 2);

  input_channel pipe("\fa", stream_kind::PIPE);
  EXPECT_EQ(text_io::get(pipe.file()), '\f');
  EXPECT_EQ(pipe.file()->col, 2);
}

TEST(TextInput, LookAheadFlagsAreConsumed) {
  input_channel channel("a", stream_kind::PIPE);
  channel.file()->before_line_mark = true;
  channel.file()->before_page_mark = true;
  channel.file()->col = 7;
  EXPECT_EQ(text_io::get(channel.file()), 'a');
  EXPECT_EQ(channel.file()->page, 2);
  EXPECT_EQ(channel.file()->line, 1);
  EXPECT_EQ(channel.file()->col, 2);

  input_channel skipped("b\n", stream_kind::PIPE);
  skipped.file()->before_line_mark = true;
  text_io::skip_line(skipped.file(), 1);  // that mark is the one skipped
  EXPECT_EQ(skipped.file()->line, 2);
  EXPECT_EQ(skipped.unread(), "b\n");
}

TEST(TextInput, SkipLineConsumesExactlyOneLine) {
  for (const stream_kind kind :
       {stream_kind::REGULAR_FILE, stream_kind::PIPE}) {
    input_channel channel("ab\rc\nrest\n", kind);
    text_io::skip_line(channel.file(), 1);
    EXPECT_EQ(channel.file()->line, 2);
    EXPECT_EQ(channel.file()->col, 1);
    EXPECT_EQ(channel.unread(), "rest\n");
  }
}

TEST(TextInput, SkipLineDoesNotWaitPastTheLineMarkOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc\n", 4), 4);  // the writer stays open
  text_io::text_afcb file;
  file.stream = fdopen(fds[0], "r");
  text_io::skip_line(&file, 1);
  EXPECT_EQ(file.line, 2);
  std::fclose(file.stream);
  close(fds[1]);
}

TEST(TextInput, SkipLineAtTheEnd) {
  input_channel empty("", stream_kind::PIPE);
  EXPECT_CONDITION(text_io::skip_line(empty.file(), 1), rt::END_ERROR,
                   "a-textio:1596");
  EXPECT_EQ(empty.file()->line, 1);

  // A last line without its mark still ends; on a file the end of input
  // also ends the page.
  input_channel pipe_tail("abc", stream_kind::PIPE);
  text_io::skip_line(pipe_tail.file(), 1);
  EXPECT_EQ(pipe_tail.file()->line, 2);
  EXPECT_EQ(pipe_tail.file()->page, 1);
  input_channel file_tail("abc", stream_kind::REGULAR_FILE);
  text_io::skip_line(file_tail.file(), 1);
  EXPECT_EQ(file_tail.file()->line, 1);
  EXPECT_EQ(file_tail.file()->page, 2);

  input_channel two("abc\n", stream_kind::PIPE);
  EXPECT_CONDITION(text_io::skip_line(two.file(), 2), rt::END_ERROR,
                   "a-textio:1596");
  EXPECT_EQ(two.file()->line, 2);

  input_channel page("a\n\fb\n", stream_kind::REGULAR_FILE);
  text_io::skip_line(page.file(), 1);
  EXPECT_EQ(page.file()->page, 2);
  EXPECT_EQ(page.unread(), "b\n");
}

TEST(TextInput, ReadErrorsAreDeviceErrors) {
  // A stream open for writing only fails every read.
  output_channel write_only(std::fopen("/dev/null", "w"));
  write_only.file()->mode = text_io::IN_FILE;
  EXPECT_CONDITION(text_io::get(write_only.file()), rt::DEVICE_ERROR,
                   "a-textio:778");
  EXPECT_CONDITION(text_io::skip_line(write_only.file(), 1), rt::DEVICE_ERROR,
                   "a-textio:778");
}

TEST(TextClose, TerminateLineEndsOnlyAPartialLine) {
  output_channel partial;
  text_io::put(partial.file(), "abc");
  text_io::terminate_line(partial.file());
  EXPECT_EQ(partial.written(), "abc\n");

  output_channel untouched;  // a file that got no text gets one line mark
  text_io::terminate_line(untouched.file());
  EXPECT_EQ(untouched.written(), "\n");

  output_channel appended;
  appended.file()->mode = text_io::APPEND_FILE;
  text_io::terminate_line(appended.file());
  EXPECT_EQ(appended.written(), "");

  input_channel input("x", stream_kind::PIPE);
  text_io::terminate_line(input.file());
  EXPECT_EQ(input.unread(), "x");
}

TEST(TextClose, FinalizeClosesTheChainFromItsHead) {
  output_channel first;
  output_channel second;
  text_io::text_afcb* const saved_chain = text_io::open_files;
  text_io::open_files = nullptr;
  text_io::internal::open_system_channel(first.file(), first.file()->stream,
                                         "first", text_io::OUT_FILE);
  text_io::internal::open_system_channel(second.file(), second.file()->stream,
                                         "second", text_io::OUT_FILE);
  EXPECT_EQ(text_io::open_files, second.file());
  EXPECT_EQ(second.file()->next, first.file());
  EXPECT_EQ(first.file()->prev, second.file());
  EXPECT_TRUE(first.file()->is_regular_file);
  EXPECT_EQ(text_io::name(first.file()), "first");

  text_io::put(first.file(), "partial");
  text_io::finalize();
  EXPECT_EQ(text_io::open_files, nullptr);
  EXPECT_EQ(first.written(), "partial\n");
  EXPECT_EQ(second.written(), "\n");
  text_io::open_files = saved_chain;
}

TEST(TextClose, FailedCloseOfAFileIsADeviceError) {
  text_io::text_afcb file;
  text_io::text_afcb* const saved_chain = text_io::open_files;
  text_io::open_files = nullptr;
  text_io::internal::open_system_channel(&file, std::fopen("/dev/full", "w"),
                                         "full", text_io::OUT_FILE);
  file.is_system_file = false;
  text_io::put(&file, "abc");  // buffered: the failure shows at fclose
  EXPECT_CONDITION(text_io::close(&file), rt::DEVICE_ERROR, "s-fileio:272");
  EXPECT_EQ(text_io::open_files, nullptr);
  text_io::open_files = saved_chain;
}

// A counter that reaches 2147483647 stays there. The channels start near the
// top, so a line of 2^31 blanks or a file of 2^31 lines is not needed to
// pass it; under the sanitizers an overflow would stop the test.
TEST(TextCounters, StopAtTheLargestCount) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  input_channel blanks(" \n\n\f\fx12", stream_kind::REGULAR_FILE);
  text_io::text_afcb* const in = blanks.file();
  in->col = most;
  in->line = most - 1;
  in->page = most - 1;
  EXPECT_EQ(text_io::get(in), ' ');
  EXPECT_EQ(in->col, most);
  EXPECT_EQ(text_io::get(in), 'x');  // two line marks, two page marks
  EXPECT_EQ(in->line, 1);
  EXPECT_EQ(in->page, most);
  in->col = most - 1;
  EXPECT_EQ(integer_text_io::get(in, 0), 12);
  EXPECT_EQ(in->col, most);

  // The skip before a literal counts in wider numbers and stores them
  // saturated.
  input_channel skipped(" \t \n\n\f\f \t 7", stream_kind::REGULAR_FILE);
  text_io::text_afcb* const skip = skipped.file();
  skip->col = most - 1;
  skip->line = most - 1;
  skip->page = most - 1;
  EXPECT_EQ(integer_text_io::get(skip, 0), 7);
  EXPECT_EQ(skip->page, most);
  EXPECT_EQ(skip->line, 1);
  EXPECT_EQ(skip->col, 5);
  input_channel wide(std::string(3, ' ') + "\n\n\n" + "9", stream_kind::PIPE);
  wide.file()->col = most - 1;
  wide.file()->line = most - 1;
  EXPECT_EQ(integer_text_io::get(wide.file(), 0), 9);
  EXPECT_EQ(wide.file()->line, most);
  EXPECT_EQ(wide.file()->col, 2);
  input_channel blanks_only("   8", stream_kind::PIPE);
  blanks_only.file()->col = most - 1;
  EXPECT_EQ(integer_text_io::get(blanks_only.file(), 0), 8);
  EXPECT_EQ(blanks_only.file()->col, most);

  input_channel lines("a\nb\n", stream_kind::PIPE);
  lines.file()->line = most;
  text_io::skip_line(lines.file(), 2);
  EXPECT_EQ(lines.file()->line, most);

  output_channel channel;
  text_io::text_afcb* const out = channel.file();
  out->col = most - 2;
  text_io::put(out, "abcd");
  text_io::put(out, 'e');
  EXPECT_EQ(out->col, most);
  out->line = most;
  text_io::put_line(out, "f");
  text_io::new_line(out, 2);
  EXPECT_EQ(out->line, most);
  out->page = most;
  text_io::new_page(out);
  EXPECT_EQ(out->page, most);
  EXPECT_EQ(channel.written(), "abcdef\n\n\n\f");
}

}  // namespace
}  // namespace ostrand
