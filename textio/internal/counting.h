// How a channel's page, line and column move: counts that stop at the largest
// value, the wide copy a reader keeps while bytes stream past, and the one
// reading rule for what stands before a character (text_io::get and the skip
// before a literal both follow it).
#ifndef OSTRAND_TEXTIO_INTERNAL_COUNTING_H_
#define OSTRAND_TEXTIO_INTERNAL_COUNTING_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/exceptions.h"
#include "textio/internal/primitives.h"
#include "textio/text_io.h"

namespace ostrand::text_io::internal {

// A page, line or column count as a counter holds it: a count past
// 2147483647 stays there. Past that the position is no longer known, and
// that is all a very long line or file costs.
inline std::int32_t saturated(std::uint64_t count) {
  constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
  return count < std::uint64_t{most} ? static_cast<std::int32_t>(count) : most;
}

// Adds `count` to a page, line or column counter (never below 1).
inline void count_up(std::int32_t& counter, std::size_t count = 1) {
  counter = saturated(static_cast<std::uint64_t>(counter) + count);
}

// A channel's page, line and column, counted in 64-bit locals while bytes
// stream past, so that a loop keeps them in registers; they reach the record,
// saturated, when this goes out of scope, also when a condition leaves the
// loop, so that a failure keeps what was counted before it.
class wide_position {
 public:
  explicit wide_position(text_afcb* file)
      : file_(file),
        page(static_cast<std::uint64_t>(file->page)),
        line(static_cast<std::uint64_t>(file->line)),
        col(static_cast<std::uint64_t>(file->col)) {}
  ~wide_position() {
    file_->page = saturated(page);
    file_->line = saturated(line);
    file_->col = saturated(col);
  }
  wide_position(const wide_position&) = delete;
  wide_position& operator=(const wide_position&) = delete;

 private:
  text_afcb* const file_;

 public:
  std::uint64_t page;
  std::uint64_t line;
  std::uint64_t col;
};

// Whether the reader that passes what stands before a character also passes
// blanks (space and horizontal tab) or takes them like any other character.
enum class blanks : std::uint8_t { TAKEN, PASSED };

// Returns the next character that a reader takes: line marks and, on a
// regular file, page marks are passed and counted (and blanks, when `rule`
// passes them); the character returned counts one column. Runs the read
// check first and consumes a look-ahead line or page mark. Raises END_ERROR
// "a-textio:409" at end of input, DEVICE_ERROR "a-textio:778" on a read
// error, with the marks passed counted.
template <blanks rule>
char next_char(text_afcb* file) {
  check_read_status(file);
  if (file->before_line_mark) {
    // The line mark (and page mark) a query read ahead is passed now.
    file->before_line_mark = false;
    file->col = 1;
    if (file->before_page_mark) {
      file->before_page_mark = false;
      file->line = 1;
      count_up(file->page);
    } else {
      count_up(file->line);
    }
  }
  wide_position at(file);
  std::FILE* const stream = file->stream;
  for (;;) {
    const int c = get_byte(stream);
    // Line marks first, then each blank in a test of its own: that order
    // and shape take the fewest instructions per character (make bench).
    if (c == line_mark) {
      ++at.line;
      at.col = 1;
      // NOLINTNEXTLINE(bugprone-branch-clone): the shape above
    } else if (rule == blanks::PASSED && c == ' ') {
      ++at.col;
    } else if (rule == blanks::PASSED && c == '\t') {
      ++at.col;
    } else if (c == page_mark && file->is_regular_file) {
      ++at.page;
      at.line = 1;
    } else if (c == eof) {
      rt::raise_with_location_and_msg(rt::END_ERROR, "a-textio", 409);
    } else {
      ++at.col;
      return static_cast<char>(c);
    }
  }
}

}  // namespace ostrand::text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_COUNTING_H_
