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

  // Everything that arrived since the previous call, once it is at least as
  // long as `expected` or after `limit`: an extra line fails the comparison
  // whenever it comes, in this call or in the next.
  std::string next(const std::string& expected,
                   std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.size() - seen_ < expected.size()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms || !read_some(static_cast<int>(left.count()))) break;
    }
    return take();
  }

  // Everything that arrived since the previous call until the program ended
  // and the terminal closed. In a cross build the program runs under
  // qemu-user, which reports a signal that ends it with a line of its own;
  // that line is the emulator's, not the program's, and is left out.
  std::string rest() {
    wait();
    while (read_some(5000)) {
    }
    std::string arrived = take();
    const std::size_t emulator = arrived.find("qemu: uncaught target signal ");
    if (emulator != std::string::npos && arrived.ends_with(" core dumped\r\n"))
      arrived.erase(emulator);
    return arrived;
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

  std::string take() {
    std::string arrived = screen_.substr(seen_);
    seen_ = screen_.size();
    return arrived;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string screen_;    // everything the terminal showed
  std::size_t seen_ = 0;  // how much of it was compared
};

constexpr char banner_and_prompt[] =
    "This program will ask the user to input 7 values.\r\n"
    "After each value is read, the program will sort them in.\r\n"
    "ascending order and display the list.\r\n"
    "\r\n"
    "Please enter an integer:\r\n";

TEST(Terminal, PromptsComeBeforeAnyKeyAndAFullRunEndsWithZero) {
  terminal_session session;
  ASSERT_EQ(session.next(banner_and_prompt), banner_and_prompt);
  struct entry {
    const char* typed;
    const char* row;
  };
  const entry entries[] = {
      {"5", "          5"},
      {"8", "          5          8"},
      {"3", "          3          5          8"},
      {"-12", "        -12          3          5          8"},
      {"5", "        -12          3          5          5          8"},
      {"2147483647",
       "        -12          3          5          5          8 2147483647"},
  };
  for (const entry& e : entries) {
    SCOPED_TRACE(e.typed);
    session.type(std::string(e.typed) + "\n");
    const std::string shown = std::string(e.typed) + "\r\n" + e.row +
                              "\r\nPlease enter an integer:\r\n";
    ASSERT_EQ(session.next(shown), shown);
  }
  session.type("-2147483648\n");
  const std::string last =
      "-2147483648\r\n-2147483648        -12          3          5          5"
      "          8 2147483647\r\nThis program has ended successfully.\r\n";
  EXPECT_EQ(session.next(last), last);
  EXPECT_EQ(session.rest(), "");
  EXPECT_EQ(session.exit_status(), 0);
}

TEST(Terminal, BadEntryRetriesWithoutAnExtraLine) {
  terminal_session session;
  ASSERT_EQ(session.next(banner_and_prompt), banner_and_prompt);
  session.type("abc\n");
  const std::string retried =
      "abc\r\nNot a valid integer. Please enter an integer.\r\n";
  ASSERT_EQ(session.next(retried), retried);
  // Anything printed before the next line is typed comes before its echo.
  session.type("42\n");
  const std::string shown = "42\r\n         42\r\nPlease enter an integer:\r\n";
  EXPECT_EQ(session.next(shown), shown);
}

TEST(Terminal, EndOfInputAtAPromptEndsWithTheReport) {
  terminal_session session;
  ASSERT_EQ(session.next(banner_and_prompt), banner_and_prompt);
  session.type("7\n");
  const std::string shown = "7\r\n          7\r\nPlease enter an integer:\r\n";
  ASSERT_EQ(session.next(shown), shown);
  session.type("\x04");  // Ctrl-D at the start of a line
  EXPECT_EQ(session.rest(),
            "\r\nraised QOR.IO_EXCEPTIONS.END_ERROR : a-textio:409\r\n");
  EXPECT_EQ(session.exit_status(), 1);
}

// A console user's signals end the program by the signal, with no report;
// so does a fault signal that another process sends, since it is no fault.
TEST(Terminal, SignalsFromOutsideEndTheProgramWithoutAReport) {
  struct signal_case {
    const char* name;
    int signal;
    const char* keys;  // typed instead of sending the signal
    const char* echo;  // what the terminal shows of them
  };
  const signal_case cases[] = {
      {"Ctrl-C", SIGINT, "\x03", "^C"},  {"Ctrl-\\", SIGQUIT, "\x1c", "^\\"},
      {"SIGTERM", SIGTERM, nullptr, ""}, {"SIGHUP", SIGHUP, nullptr, ""},
      {"SIGSEGV", SIGSEGV, nullptr, ""}, {"SIGFPE", SIGFPE, nullptr, ""},
      {"SIGTRAP", SIGTRAP, nullptr, ""},
  };
  for (const signal_case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_session session;
    ASSERT_EQ(session.next(banner_and_prompt), banner_and_prompt);
    if (c.keys != nullptr)
      session.type(c.keys);
    else
      session.send(c.signal);
    EXPECT_EQ(session.ending_signal(), c.signal);
    EXPECT_EQ(session.rest(), c.echo);
  }
}

// SIGPIPE and SIGXFSZ are ignored, so that a write to a closed pipe or past
// the file-size limit fails with a report instead of killing the program:
// sent from outside, they change nothing and the run goes on.
TEST(Terminal, PipeAndFileSizeSignalsFromOutsideAreIgnored) {
  terminal_session session;
  ASSERT_EQ(session.next(banner_and_prompt), banner_and_prompt);
  session.send(SIGPIPE);
  session.send(SIGXFSZ);
  session.type("42\n");
  const std::string shown = "42\r\n         42\r\nPlease enter an integer:\r\n";
  ASSERT_EQ(session.next(shown), shown);
  session.type("\x04");
  EXPECT_EQ(session.rest(),
            "\r\nraised QOR.IO_EXCEPTIONS.END_ERROR : a-textio:409\r\n");
  EXPECT_EQ(session.exit_status(), 1);
}

}  // namespace
}  // namespace ostrand
