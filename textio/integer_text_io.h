// integer_text_io: integer fields on text channels: reading a numeric literal
// as a signed 32-bit Integer and writing its image in a field.
#ifndef OSTRAND_TEXTIO_INTEGER_TEXT_IO_H_
#define OSTRAND_TEXTIO_INTEGER_TEXT_IO_H_

#include <cstdint>

#include "textio/text_io.h"

namespace ostrand::integer_text_io {

// Field width and base of the dialogue's output; nothing changes them.
extern int default_width;
extern int default_base;

// Reads one Integer from the current input. Width 0 skips blanks, line marks
// and (on a regular file) page marks and reads one literal. Raises DATA_ERROR
// "a-tiinio:89 instantiated at a-inteio:18" for a literal that cannot be
// converted, DATA_ERROR "a-tigeau:59" for text left unconverted, END_ERROR at
// end of input; CONSTRAINT_ERROR for a width outside 0 to 255.
std::int32_t get(int width = 0);

// The same on `file`, with "a-tiinio:69 instantiated at a-inteio:18" for a
// literal that cannot be converted.
std::int32_t get(text_io::text_afcb* file, int width = 0);

// Writes the image of `item` in `base` (2 to 16) right-aligned in `width`
// (0 to 255) on the current output; raises LAYOUT_ERROR "a-tigeau:83" when
// the image is longer than a bounded line, CONSTRAINT_ERROR for a width or
// base out of range.
void put(std::int32_t item, int width = default_width, int base = default_base);

// The same on `file`.
void put(text_io::text_afcb* file, std::int32_t item, int width = default_width,
         int base = default_base);

}  // namespace ostrand::integer_text_io

#endif  // OSTRAND_TEXTIO_INTEGER_TEXT_IO_H_
