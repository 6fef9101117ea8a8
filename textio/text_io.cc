// text_io: character, string and line operations of the text channels.
#include "textio/text_io.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/exceptions.h"
#include "textio/internal/channels.h"
#include "textio/internal/counting.h"
#include "textio/internal/primitives.h"

namespace ostrand::text_io {

using internal::eof;
using internal::line_mark;
using internal::page_mark;

namespace {

// Longest tail of a line written together with its line mark; a longer
// line goes out as its head, then this tail with the mark.
constexpr std::size_t max_line_block = 512;

void put_char(text_afcb* file, char item, int failure_line) {
  check_write_status(file);
  if (file->line_length != unbounded && file->col > file->line_length)
    new_line(file, 1);
  if (platform::write_byte(static_cast<unsigned char>(item), file->stream) ==
      eof)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, "a-textio", failure_line);
  internal::count_up(file->col);
}

}  // namespace

char get(text_afcb* file) {
  return internal::next_char<internal::blanks::TAKEN>(file);
}

char get() { return get(current_in); }

void skip_line(text_afcb* file, std::int32_t spacing) {
  if (spacing < 1) rt::rcheck_04("a-textio", 1572);
  check_read_status(file);

  for (std::int32_t i = 0; i < spacing; ++i) {
    if (file->before_line_mark) {
      file->before_line_mark = false;
    } else {
      int c = internal::getc(file);
      if (c == eof)
        rt::raise_with_location_and_msg(rt::END_ERROR, "a-textio", 1596);
      // End of input after part of a line ends that line without error.
      while (c != line_mark && c != eof) c = internal::getc(file);
    }
    file->col = 1;
    internal::count_up(file->line);

    if (file->before_page_mark) {
      file->before_page_mark = false;
      internal::count_up(file->page);
      file->line = 1;
    } else if (file->is_regular_file) {
      // Only a file can be looked past a line mark without waiting: a page
      // mark or the end of input there ends the page.
      const int c = internal::getc(file);
      if (c == page_mark || c == eof) {
        internal::count_up(file->page);
        file->line = 1;
      } else {
        internal::ungetc(c, file);
      }
    }
  }
}

void skip_line(std::int32_t spacing) { skip_line(current_in, spacing); }

void put(text_afcb* file, char item) { put_char(file, item, 1052); }

void put(char item) { put_char(current_out, item, 1069); }

void put(text_afcb* file, std::string_view item) {
  check_write_status(file);
  if (item.empty()) return;
  if (file->line_length == unbounded) {
    internal::write_buf(file, item.data(), item.size());
    internal::count_up(file->col, item.size());
  } else {
    for (const char c : item) put(file, c);
  }
}

void put(std::string_view item) { put(current_out, item); }

void put_line(text_afcb* file, std::string_view item) {
  check_write_status(file);
  if (file->line_length != unbounded) {
    put(file, item);
    new_line(file, 1);
    return;
  }

  if (item.size() > max_line_block) {
    const std::size_t head = item.size() - max_line_block;
    // The size goes with the pointer.
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
    internal::write_buf(file, item.data(), head);
    item.remove_prefix(head);
  }
  // The text, its line mark and possibly a page mark: one write. Every
  // write goes through the array or a span of it, whose bounds the C++
  // library checks.
  std::array<char, max_line_block + 2> block;
  std::ranges::copy(item, std::span(block).first(item.size()).begin());
  std::size_t size = item.size();
  block[size++] = line_mark;
  // The page is tested before this line is counted (new_line tests after).
  if (file->page_length != unbounded && file->line > file->page_length) {
    block[size++] = page_mark;
    file->line = 1;
    internal::count_up(file->page);
  } else {
    internal::count_up(file->line);
  }
  internal::write_buf(file, block.data(), size);
  file->col = 1;
}

void put_line(std::string_view item) { put_line(current_out, item); }

void new_line(text_afcb* file, std::int32_t spacing) {
  if (spacing < 1) rt::rcheck_04("a-textio", 901);
  check_write_status(file);
  for (std::int32_t i = 0; i < spacing; ++i) {
    internal::putc(line_mark, file);
    internal::count_up(file->line);
    if (file->page_length != unbounded && file->line > file->page_length) {
      internal::putc(page_mark, file);
      file->line = 1;
      internal::count_up(file->page);
    }
  }
  file->col = 1;
}

void new_line(std::int32_t spacing) { new_line(current_out, spacing); }

void new_page(text_afcb* file) {
  check_write_status(file);
  if (file->col != 1 || file->line == 1) internal::putc(line_mark, file);
  internal::putc(page_mark, file);
  internal::count_up(file->page);
  file->line = 1;
  file->col = 1;
}

void terminate_line(text_afcb* file) {
  internal::check_file_open(file);
  if (mode(file) == IN_FILE) return;
  if (file->col != 1) {
    new_line(file, 1);
  } else if (file != standard_err && file != standard_out) {
    // A file that received no text at all still gets one line mark.
    if (file->line == 1 && file->page == 1 && file->mode == OUT_FILE)
      new_line(file, 1);
  }
}

void flush(text_afcb* file) {
  check_write_status(file);
  if (std::fflush(file->stream) != 0)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, "s-fileio", 394);
}

}  // namespace ostrand::text_io
