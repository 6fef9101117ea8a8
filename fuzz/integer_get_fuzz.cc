// Fuzzes the integer reader on a channel whose stream holds the input. Each
// read is checked against the oracle: the value or the failure the rules
// name, the bytes consumed and left, and the counters. The first input byte
// chooses whether the channel counts as a regular file (page marks).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/exceptions.h"
#include "fuzz/literal_oracle.h"
#include "textio/integer_text_io.h"

namespace ostrand {
namespace {

constexpr int reads_per_input = 8;

[[noreturn]] void fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "integer reader disagrees with the rules: %s\n", what);
  std::fwrite(input.data(), 1, input.size(), stderr);
  std::abort();
}

void check(bool ok, const char* what, std::string_view input) {
  if (!ok) fail(what, input);
}

fuzz::read_outcome outcome_of(const rt::exception_occurrence& raised,
                              std::string_view input) {
  const std::string_view message = raised.message();
  if (raised.id == &rt::END_ERROR && message == "a-textio:409")
    return fuzz::read_outcome::END_OF_INPUT;
  if (raised.id == &rt::DATA_ERROR && message == "a-tigeau:59")
    return fuzz::read_outcome::FIELD_FAILURE;
  if (raised.id == &rt::DATA_ERROR &&
      message == "a-tiinio:69 instantiated at a-inteio:18")
    return fuzz::read_outcome::CONVERSION_FAILURE;
  fail("unexpected condition", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;  // a memory stream cannot be empty
  const bool regular_file = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1),
                               size - 1);
  std::FILE* const stream =
      fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  if (stream == nullptr) return 0;
  std::setvbuf(stream, nullptr, _IONBF, 0);

  text_io::text_afcb channel;
  channel.stream = stream;
  channel.mode = text_io::IN_FILE;
  channel.is_regular_file = regular_file;
  const std::string_view whole = input;

  std::size_t offset = 0;
  fuzz::position at;
  for (int k = 0; k < reads_per_input; ++k) {
    const fuzz::expected_read expected =
        fuzz::expect_read(whole.substr(offset), at, regular_file);
    fuzz::read_outcome outcome = fuzz::read_outcome::VALUE;
    std::int32_t value = 0;
    try {
      value = integer_text_io::get(&channel, 0);
    } catch (const rt::exception_occurrence& raised) {
      outcome = outcome_of(raised, whole);
    }
    check(outcome == expected.outcome, "outcome", whole);
    if (outcome == fuzz::read_outcome::VALUE)
      check(value == expected.value, "value", whole);
    offset += expected.consumed;
    check(std::ftell(stream) == static_cast<long>(offset), "bytes consumed",
          whole);
    at = expected.after;
    check(channel.page == at.page && channel.line == at.line &&
              channel.col == at.col,
          "counters", whole);
    if (outcome == fuzz::read_outcome::END_OF_INPUT) break;
  }
  std::fclose(stream);
  return 0;
}

}  // namespace ostrand
