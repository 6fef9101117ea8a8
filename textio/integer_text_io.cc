// integer_text_io: the public integer operations. The conversion's
// CONSTRAINT_ERROR becomes DATA_ERROR here and only here.
#include "textio/integer_text_io.h"

#include "core/exceptions.h"
#include "textio/internal/integer_aux.h"

namespace ostrand::integer_text_io {

// Checks width and base before the channel is touched, then hands the field to the internal reader
// or writer. Both get overloads share get_or_data_error and differ in the line number it reports;
// put without a file forwards to the other overload on current_out.
int default_width = 11;
int default_base = 10;

namespace {

constexpr int max_width = 255;

std::int32_t get_or_data_error(text_io::text_afcb* file, int width,
                               int replacement_line) {
  // Checked outside the try, so a bad width reaches the caller as CONSTRAINT_ERROR and is not
  // turned into DATA_ERROR.
  if (width < 0 || width > max_width)
    rt::raise_exception(rt::CONSTRAINT_ERROR, "field width out of range");
  try {
    return internal::get_int(file, width);
  } catch (const rt::exception_occurrence& occurrence) {
    // A condition is identified by the address of its id; others, such as END_ERROR, pass through
    // unchanged.
    if (occurrence.id != &rt::CONSTRAINT_ERROR) throw;
  }
  rt::raise_with_location_and_msg(rt::DATA_ERROR, "a-tiinio", replacement_line,
                                  "instantiated at a-inteio:18");
}

}  // namespace

std::int32_t get(int width) {
  return get_or_data_error(text_io::current_in, width, 89);
}

std::int32_t get(text_io::text_afcb* file, int width) {
  return get_or_data_error(file, width, 69);
}

void put(std::int32_t item, int width, int base) {
  put(text_io::current_out, item, width, base);
}

void put(text_io::text_afcb* file, std::int32_t item, int width, int base) {
  if (width < 0 || width > max_width)
    rt::raise_exception(rt::CONSTRAINT_ERROR, "field width out of range");
  if (base < 2 || base > 16)
    rt::raise_exception(rt::CONSTRAINT_ERROR, "number base out of range");
  internal::put_int(file, item, width, static_cast<std::uint32_t>(base));
}

}  // namespace ostrand::integer_text_io
