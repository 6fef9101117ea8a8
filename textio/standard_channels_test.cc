// The standard channels as start-up leaves them, and after shutdown. Each
// test runs in a child process, which owns the real standard streams.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/exceptions.h"
#include "gtest/gtest.h"
#include "textio/text_io.h"

namespace ostrand {
namespace {

using text_io::text_afcb;

// Checks the standard channels' records from inside a child process, whose exit code carries the
// verdict to EXPECT_EXIT. REQUIRE prints the failed condition and exits with 1, so a body reaches
// exit code 0 only when its checks hold. One body inspects the channels after start-up, the other
// shuts them down and then tries to write. The do-while makes the macro a single statement.
#define REQUIRE(condition)                              \
  do {                                                  \
    if (!(condition)) {                                 \
      std::fprintf(stderr, "failed: %s\n", #condition); \
      std::exit(1);                                     \
    }                                                   \
  } while (false)

// Compares a freshly bound record with its expected start state; the position must still be 1, 1,
// 1, so call it before any text passes through the channel.
void require_bound(const text_afcb* file, std::FILE* stream, const char* name,
                   text_io::file_mode mode) {
  REQUIRE(file->stream == stream);
  REQUIRE(text_io::name(const_cast<text_afcb*>(file)) == name);
  REQUIRE(*file->form == '\0');
  REQUIRE(file->mode == mode);
  REQUIRE(file->is_system_file && file->is_text_file);
  REQUIRE(!file->is_temporary_file);
  REQUIRE(file->shared_status == text_io::shared_status_type::YES);
  REQUIRE(file->access_method == 'T');
  REQUIRE(file->self == file);
  REQUIRE(file->page == 1 && file->line == 1 && file->col == 1);
  REQUIRE(file->line_length == 0 && file->page_length == 0);
}

// The descriptors are replaced before initialization because binding a channel decides
// is_regular_file. Standard error stays as it was, so REQUIRE can still report.
[[noreturn]] void set_up_and_check() {
  // Standard input a regular file, standard output a device.
  dup2(fileno(std::tmpfile()), 0);
  dup2(open("/dev/null", O_WRONLY), 1);
  text_io::initialize_standard_channels();
  REQUIRE(text_io::standard_in->is_regular_file);
  REQUIRE(!text_io::standard_out->is_regular_file);
  require_bound(text_io::standard_in, stdin, "*stdin", text_io::IN_FILE);
  require_bound(text_io::standard_out, stdout, "*stdout", text_io::OUT_FILE);
  require_bound(text_io::standard_err, stderr, "*stderr", text_io::OUT_FILE);
  REQUIRE(text_io::current_input() == text_io::standard_in);
  REQUIRE(text_io::current_output() == text_io::standard_out);
  REQUIRE(text_io::current_error() == text_io::standard_err);
  // Standard error heads the chain, standard input ends it.
  REQUIRE(text_io::open_files == text_io::standard_err);
  // Channels are added at the head, so the order here is the reverse of binding: error, output,
  // input.
  REQUIRE(text_io::standard_err->next == text_io::standard_out);
  REQUIRE(text_io::standard_out->next == text_io::standard_in);
  REQUIRE(text_io::standard_in->next == nullptr);
  REQUIRE(text_io::standard_in->prev == text_io::standard_out);
  std::exit(0);
}

[[noreturn]] void shut_down_and_write() {
  text_io::initialize_standard_channels();
  text_io::finalize();
  REQUIRE(text_io::open_files == nullptr);
  REQUIRE(text_io::current_output() == nullptr);
  REQUIRE(text_io::current_input() == nullptr);
  try {
    // With no file argument this writes to current_out, which is null after finalize, so the write
    // must raise STATUS_ERROR.
    text_io::put_line("after shutdown");
  } catch (const rt::exception_occurrence& raised) {
    REQUIRE(raised.id == &rt::STATUS_ERROR);
    REQUIRE(raised.message() == "s-fileio:187");
    std::exit(0);
  }
  // Reached when put_line returns normally, which counts as a failure; success exits from the
  // handler.
  std::exit(1);
}

// The empty pattern matches whatever the child prints, so the exit code alone decides.
TEST(StandardChannels, StartUpBindsAndChainsThem) {
  EXPECT_EXIT(set_up_and_check(), testing::ExitedWithCode(0), "");
}

TEST(StandardChannels, AfterShutdownTheFormsWithoutAChannelFail) {
  EXPECT_EXIT(shut_down_and_write(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ostrand
