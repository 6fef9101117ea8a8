// generic_aux: character-level field operations of numeric reading and writing:
// the load buffer and its loaders, the end-of-field check and line placement of
// images.
#ifndef OSTRAND_TEXTIO_INTERNAL_GENERIC_AUX_H_
#define OSTRAND_TEXTIO_INTERNAL_GENERIC_AUX_H_

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "textio/text_io.h"

namespace ostrand::integer_text_io::internal {

using text_io::text_afcb;

// The characters of one literal, as loaded from a channel, and the
// character after them: read from the stream and not yet placed. Loading
// looks at that one character instead of pushing each misfit back and
// reading it again; load_end pushes back the one that ends the literal.
struct load_buffer {
  static constexpr std::size_t capacity = 255;
  std::array<char, capacity> text;
  std::size_t fill = 0;  // characters stored
  int ahead = EOF;       // read, not counted, not stored

  std::string_view loaded() const { return {text.data(), fill}; }
};

// Whether `c` is a blank: space or horizontal tab.
constexpr bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Counts `c` as consumed (col + 1) and stores it; a full buffer keeps its
// first 255 characters.
void store_char(text_afcb* file, int c, load_buffer& buffer);

// Passes blanks, line marks and (on a regular file) page marks as
// text_io::get does, leaving the first other character ahead and uncounted;
// raises END_ERROR "a-textio:409" at end of input.
void load_skip(text_afcb* file, load_buffer& buffer);

// Stores the character ahead if it is `c1` or `c2`, reads the next one, and
// returns whether it did; any other character stays ahead.
bool load(text_afcb* file, load_buffer& buffer, char c1, char c2);

// Pushes the character ahead back onto the stream: the first character that
// does not fit the literal stays unread; raises DEVICE_ERROR "a-tigeau:471"
// when the stream refuses it.
void load_end(text_afcb* file, load_buffer& buffer);

// Stores a run of decimal digits with single underscores between them and
// returns whether it stored any (the first must be a digit).
bool load_digits(text_afcb* file, load_buffer& buffer);

// Stores a run of extended digits ("0" to "9", "a" to "f", "A" to "F") with
// single underscores between them; possibly none.
void load_extended_digits(text_afcb* file, load_buffer& buffer);

// Loads up to `width` characters of the current line, whatever they are.
void load_width(text_afcb* file, load_buffer& buffer, int width);

// Raises DATA_ERROR "a-tigeau:59" when loaded text is left unconverted (for
// a nonzero width, text other than blanks).
void check_end_of_field(std::string_view loaded, std::size_t pos, int width);

// Writes `image` with text_io::put after check_on_one_line.
void put_item(text_afcb* file, std::string_view image);

// Checks the channel for writing; on a bounded line raises LAYOUT_ERROR
// "a-tigeau:83" for an image longer than the line and starts a new line when
// it would not fit on the current one.
void check_on_one_line(text_afcb* file, std::size_t length);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_GENERIC_AUX_H_
