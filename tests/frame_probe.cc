// A program with the real start-up and shutdown around a chosen action in
// place of the dialogue, so that every road of the frame can be run: the
// report's message rules, finalisation failures, and faults made on purpose.
// Every action first leaves "abc" as a partial line on standard output.
// The faults are made the platform's way (probe_faults_posix.cc,
// probe_faults_windows.cc) and the processor's (probe.cc in arch/); a
// fault the processor cannot make ends the probe with the reason after
// "abc" and status 77.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/finalization.h"
#include "frame/report.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "tests/probe_faults.h"
#include "textio/text_io.h"

namespace ostrand {
namespace {

class failing_finalizer final : public rt::finalizable {
 public:
  explicit failing_finalizer(const char* message) : message_(message) {}
  void finalize() override { rt::raise_exception(rt::END_ERROR, message_); }

 private:
  const char* message_;
};

class counting_finalizer final : public rt::finalizable {
 public:
  void finalize() override {
    text_io::put_line(text_io::standard_err, "final");
  }
};

failing_finalizer fails_with_message("closing failed");
failing_finalizer fails_without_message("");
counting_finalizer counts;

const char* chosen_action = "";

constexpr int cannot_status = 77;

void act() {
  const std::string action = chosen_action;
  text_io::put(text_io::standard_out, "abc");
  if (action == "long-message")
    rt::raise_exception(rt::PROGRAM_ERROR, std::string(250, 'm'));
  if (action == "cr-message")
    rt::raise_exception(rt::CONSTRAINT_ERROR, "a\rb\nc\r");
  if (action == "empty-message") rt::raise_exception(rt::STORAGE_ERROR, "");
  if (action == "finalizer-fails") {  // runs from the last registered
    rt::register_final(fails_without_message);
    rt::register_final(fails_with_message);
    rt::register_final(counts);
  }
  if (action == "finalizer-fails-unhandled") {
    rt::register_final(fails_with_message);
    rt::raise_exception(rt::DATA_ERROR, "the first");
  }
  if (action == "finalizer-fails-empty")
    rt::register_final(fails_without_message);
  if (action == "finalize-twice") {
    rt::finalize_units();
    rt::finalize_units();
  }
  if (action == "foreign") throw std::runtime_error("boom");
  if (action == "foreign-unknown") throw 42;
  if (action == "library-check") {  // a bound the C++ library checks
    std::array<int, 2> pair{};
    volatile std::size_t index = pair.size();
    text_io::put(text_io::standard_out, std::to_string(pair[index]));
  }
  // A fault this processor cannot make: the reason, and status 77.
  if (const char* reason = make_fault(action)) {
    text_io::put_line(text_io::standard_out, std::string(" cannot: ") + reason);
    rt::os_exit(cannot_status);
  }
}

}  // namespace
}  // namespace ostrand

using ostrand::act;
using ostrand::chosen_action;

int main(int argc, char** argv) {
  chosen_action = argc > 1 ? argv[1] : "";
  return ostrand::rt::run_main(act);
}
