// integer_aux: reading and writing one Integer field on a channel.
#ifndef OSTRAND_TEXTIO_INTERNAL_INTEGER_AUX_H_
#define OSTRAND_TEXTIO_INTERNAL_INTEGER_AUX_H_

#include <cstdint>

#include "textio/internal/generic_aux.h"

namespace ostrand::integer_text_io::internal {

// Stores one literal's characters from the channel, starting with the
// character that load_skip left ahead: sign, digits, a based part, an
// exponent; the first character that does not fit stays unread.
void load_integer(text_afcb* file, load_buffer& buffer);

// Reads one Integer: for width 0 after blanks and line marks, otherwise from
// the next `width` characters of the line. Raises DATA_ERROR "a-tigeau:59"
// for text left unconverted and lets the conversion's CONSTRAINT_ERROR pass.
std::int32_t get_int(text_afcb* file, int width);

// Writes the image of `item` in `base`, right-aligned in `width`.
void put_int(text_afcb* file, std::int32_t item, int width, std::uint32_t base);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_INTEGER_AUX_H_
