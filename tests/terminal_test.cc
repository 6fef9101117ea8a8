// The program on a pseudo-terminal, as a person types at it. The terminal
// echoes what is typed and shows each line mark as CR LF.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/process.h"

namespace ostrand {
namespace {

using namespace std::chrono_literals;

const std::string program = OSTRAND_PATH;

class terminal_session {
 public:
  terminal_session() {
    signal(SIGPIPE, SIG_IGN);
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      unsetenv("VARNEL_MEMORY_LIMIT");
      testing_support::reset_process_state({});
      testing_support::exec_program(program, {});
    }
  }
  ~terminal_session() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // Waits until the screen so far ends with `text`; false after `limit`.
  bool shows(const std::string& text,
             std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!screen_.ends_with(text)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms || !read_some(static_cast<int>(left.count())))
        return false;
    }
    return true;
  }

  // Whether anything at all arrives within `limit`.
  bool quiet_for(std::chrono::milliseconds limit) {
    const std::size_t before = screen_.size();
    read_some(static_cast<int>(limit.count()));
    return screen_.size() == before;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  int exit_status() {
    wait();
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

  // The signal that ended the program, 0 when it exited.
  int ending_signal() {
    wait();
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

  void send(int signal) { kill(child_, signal); }

  const std::string& screen() const { return screen_; }

 private:
  void wait() {
    if (exited_) return;
    waitpid(child_, &status_, 0);
    exited_ = true;
  }

  bool read_some(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string screen_;
};

constexpr char banner_and_prompt[] =
    "This program will ask the user to input 7 values.\r\n"
    "After each value is read, the program will sort them in.\r\n"
    "ascending order and display the list.\r\n"
    "\r\n"
    "Please enter an integer:\r\n";

TEST(Terminal, PromptsComeBeforeAnyKeyAndAFullRunEndsWithZero) {
  terminal_session session;
  ASSERT_TRUE(session.shows(banner_and_prompt));
  EXPECT_EQ(session.screen(), banner_and_prompt);
  const char* const entries[] = {"5", "8", "3", "-12", "5", "2147483647"};
  for (const char* entry : entries) {
    session.type(std::string(entry) + "\n");
    ASSERT_TRUE(session.shows("\r\nPlease enter an integer:\r\n")) << entry;
  }
  session.type("-2147483648\n");
  ASSERT_TRUE(session.shows(
      "-2147483648        -12          3          5          5          8 "
      "2147483647\r\nThis program has ended successfully.\r\n"));
  EXPECT_EQ(session.exit_status(), 0);
}

TEST(Terminal, BadEntryRetriesWithoutAnExtraLine) {
  terminal_session session;
  ASSERT_TRUE(session.shows(banner_and_prompt));
  session.type("abc\n");
  ASSERT_TRUE(session.shows(
      "abc\r\nNot a valid integer. Please enter an integer.\r\n"));
  EXPECT_TRUE(session.quiet_for(300ms));  // waiting for the next line
  session.type("42\n");
  EXPECT_TRUE(
      session.shows("42\r\n         42\r\nPlease enter an integer:\r\n"));
}

TEST(Terminal, EndOfInputAtAPromptEndsWithTheReport) {
  terminal_session session;
  ASSERT_TRUE(session.shows(banner_and_prompt));
  session.type("7\n");
  ASSERT_TRUE(session.shows("          7\r\nPlease enter an integer:\r\n"));
  session.type("\x04");  // Ctrl-D at the start of a line
  EXPECT_TRUE(session.shows(
      "\r\nraised QOR.IO_EXCEPTIONS.END_ERROR : a-textio:409\r\n"));
  EXPECT_EQ(session.exit_status(), 1);
}

// A console user's signals end the program by the signal, with no report;
// so does a fault signal that another process sends, since it is no fault.
TEST(Terminal, SignalsFromOutsideEndTheProgramWithoutAReport) {
  struct signal_case {
    const char* name;
    int signal;
    const char* keys;  // typed instead of sending the signal
  };
  const signal_case cases[] = {
      {"Ctrl-C", SIGINT, "\x03"},    {"Ctrl-\\", SIGQUIT, "\x1c"},
      {"SIGTERM", SIGTERM, nullptr}, {"SIGHUP", SIGHUP, nullptr},
      {"SIGSEGV", SIGSEGV, nullptr}, {"SIGFPE", SIGFPE, nullptr},
  };
  for (const signal_case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_session session;
    ASSERT_TRUE(session.shows(banner_and_prompt));
    if (c.keys != nullptr)
      session.type(c.keys);
    else
      session.send(c.signal);
    EXPECT_EQ(session.ending_signal(), c.signal);
    EXPECT_EQ(session.screen().find("raised"), std::string::npos);
  }
}

}  // namespace
}  // namespace ostrand
