// Forming condition messages and raising conditions. Raising writes nothing
// anywhere: the record is filled and thrown.
#include "core/exceptions.h"

#include <algorithm>
#include <cstring>

namespace ostrand::rt {
namespace {

// Appends characters of `text` up to its NUL or until the message is full.
void append_c_text(exception_occurrence& target, const char* text) {
  while (*text != '\0' && target.msg_length < max_message_length)
    target.msg[target.msg_length++] = *text++;
}

exception_occurrence current;
bool storage_pending = false;

// The thrown copy of the current condition. It is constructed in the storage
// that the C++ runtime found for it, so its construction marks the end of the
// wait for storage.
struct raised_occurrence final : exception_occurrence {
  explicit raised_occurrence(const exception_occurrence& source) {
    save_occurrence(*this, source);
    storage_pending = false;
  }
};

[[noreturn]] void raise_current() {
  storage_pending = true;
  throw raised_occurrence(current);
}

}  // namespace

const exception_occurrence& current_condition() { return current; }

bool raise_lacks_storage() { return storage_pending; }

void set_exception_msg(exception_occurrence& target, const exception_data& id,
                       std::string_view text) {
  target.id = &id;
  target.msg_length = std::min(text.size(), max_message_length);
  std::memmove(target.msg, text.data(), target.msg_length);
}

void set_exception_c_msg(exception_occurrence& target, const exception_data& id,
                         const char* location, int line, const char* check) {
  target.id = &id;
  target.msg_length = 0;
  append_c_text(target, location);

  if (line > 0) {
    // "10 + 1": the digits of a positive 32-bit line and the colon.
    char digits[10 + 1];
    std::size_t first = sizeof digits;
    for (auto rest = static_cast<unsigned>(line); rest != 0; rest /= 10)
      digits[--first] = static_cast<char>('0' + rest % 10);
    digits[--first] = ':';
    const std::size_t size = sizeof digits - first;  // colon included
    // A line number that does not fit whole is left out, colon and all.
    if (target.msg_length <= max_message_length - size) {
      std::memcpy(target.msg + target.msg_length, digits + first, size);
      target.msg_length += size;
    }
  }

  if (check != nullptr && target.msg_length <= max_message_length - 2) {
    target.msg[target.msg_length++] = ' ';
    append_c_text(target, check);
  }
}

void save_occurrence(exception_occurrence& target,
                     const exception_occurrence& source) {
  target.id = source.id;
  target.msg_length = source.msg_length;
  std::memcpy(target.msg, source.msg, source.msg_length);
}

void raise_exception(const exception_data& id, std::string_view text) {
  set_exception_msg(current, id, text);
  raise_current();
}

void raise_with_location_and_msg(const exception_data& id, const char* location,
                                 int line, const char* check) {
  set_exception_c_msg(current, id, location, line, check);
  raise_current();
}

void raise_constraint_error_msg(const char* location, int line,
                                const char* check) {
  raise_with_location_and_msg(CONSTRAINT_ERROR, location, line, check);
}

void rcheck_04(const char* location, int line) {
  raise_constraint_error_msg(location, line, "explicit raise");
}

}  // namespace ostrand::rt
