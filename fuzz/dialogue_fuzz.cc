// Fuzzes the whole dialogue with the input as its standard input and a
// memory stream as its standard output. It must end either normally, with
// seven sorted rows and the closing line, or by a condition the dialogue
// names (a second malformed entry, or the end of input), with every line
// it wrote complete.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "core/internal/memory.h"
#include "core/memory.h"
#include "dialogue/ostrand.h"
#include "textio/text_io.h"

namespace ostrand {
namespace {

constexpr std::string_view banner =
    "This program will ask the user to input 7 values.\n"
    "After each value is read, the program will sort them in.\n"
    "ascending order and display the list.\n"
    "\n";
constexpr std::string_view prompt = "Please enter an integer:";
constexpr std::string_view retry =
    "Not a valid integer. Please enter an integer.";
constexpr std::string_view closing = "This program has ended successfully.";

// Reports what went wrong with the whole output the dialogue wrote.
[[noreturn]] void fail(std::string_view what, std::string_view output) {
  std::fprintf(stderr, "dialogue broke its rules: %.*s\n--- its output:\n",
               static_cast<int>(what.size()), what.data());
  std::fwrite(output.data(), 1, output.size(), stderr);
  std::abort();
}

// The dialogue never releases its cells; the heap's usable-size hook sees
// every block it takes, so the harness can give them back after each input.
std::vector<void*> blocks_taken;

std::size_t record_block(void* block) {
  blocks_taken.push_back(block);
  return malloc_usable_size(block);
}

void release_blocks() {
  for (void* const block : blocks_taken) std::free(block);
  blocks_taken.clear();
}

bool is_expected_escape(const rt::exception_occurrence& raised) {
  const std::string_view message = raised.message();
  if (raised.id == &rt::DATA_ERROR)
    return message == "a-tiinio:89 instantiated at a-inteio:18" ||
           message == "a-tigeau:59";
  if (raised.id == &rt::END_ERROR)
    return message == "a-textio:409" || message == "a-textio:1596";
  return false;
}

// Checks that `row` holds `count` fields of 11 columns in ascending order.
bool is_sorted_row(std::string_view row, std::size_t count) {
  if (row.size() != 11 * count) return false;
  long long previous = -2147483649LL;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string field(row.substr(11 * i, 11));
    char* end = nullptr;
    const long long value = std::strtoll(field.c_str(), &end, 10);
    if (*end != '\0' || value < previous) return false;
    previous = value;
  }
  return true;
}

// Walks the lines after the banner: per entry a prompt, at most one retry,
// then the row. Returns the number of rows.
std::size_t check_lines(const std::string_view whole, bool ended_normally) {
  if (!whole.starts_with(banner)) fail("banner", whole);
  std::string_view output = whole.substr(banner.size());
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = output.find('\n')) != std::string_view::npos;) {
    lines.push_back(output.substr(0, end));
    output.remove_prefix(end + 1);
  }
  if (!output.empty()) fail("a partial last line", whole);

  std::size_t rows = 0;
  std::size_t i = 0;
  while (i < lines.size() && rows < 7) {
    if (lines[i++] != prompt) fail("prompt", whole);
    if (i < lines.size() && lines[i] == retry) ++i;
    if (i == lines.size()) break;
    if (!is_sorted_row(lines[i++], ++rows)) fail("row", whole);
  }
  if (ended_normally != (i < lines.size() && lines[i] == closing))
    fail("closing line", whole);
  if (ended_normally ? i + 1 != lines.size() : i != lines.size())
    fail("lines after the end", whole);
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;  // a memory stream cannot be empty
  std::FILE* const input = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
  char* written = nullptr;
  std::size_t written_size = 0;
  std::FILE* const output = open_memstream(&written, &written_size);
  if (input == nullptr || output == nullptr) std::abort();

  text_io::text_afcb in_channel;
  in_channel.stream = input;
  in_channel.mode = text_io::IN_FILE;
  text_io::text_afcb out_channel;
  out_channel.stream = output;
  out_channel.mode = text_io::OUT_FILE;
  text_io::current_in = &in_channel;
  text_io::current_out = &out_channel;
  memory::available_memory = 0;  // every input starts with the whole budget
  memory::usable_size = record_block;

  rt::exception_occurrence escaped;
  try {
    dialogue::ostrand();
  } catch (const rt::exception_occurrence& raised) {
    rt::save_occurrence(escaped, raised);
  }
  std::fclose(output);
  const std::string_view whole(written, written_size);
  const bool ended_normally = escaped.id == nullptr;
  if (!ended_normally && !is_expected_escape(escaped))
    fail(std::string("unexpected condition ").append(escaped.id->name()) +
             " : " + std::string(escaped.message()),
         whole);
  const std::size_t rows = check_lines(whole, ended_normally);
  if (ended_normally && rows != 7) fail("seven rows", whole);
  std::free(written);
  std::fclose(input);
  release_blocks();
  return 0;
}

}  // namespace ostrand
