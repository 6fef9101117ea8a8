// Error conditions: the fixed kinds with their full names, the condition
// record with its 200-character message, and the ways of raising one.
// A condition travels as a C++ exception whose object is the record itself;
// handlers catch `exception_occurrence` and compare `id` with a kind.
#ifndef OSTRAND_CORE_EXCEPTIONS_H_
#define OSTRAND_CORE_EXCEPTIONS_H_

#include <cstddef>
#include <string_view>

namespace ostrand::rt {

// A kind of condition. Its identity is its address; `name_length` counts the
// terminating NUL of `full_name`, as the report expects.
struct exception_data {
  const char* full_name;
  std::size_t name_length;

  constexpr std::string_view name() const {
    return {full_name, name_length - 1};
  }
};

consteval exception_data make_kind(const char* full_name) {
  std::size_t length = 0;
  while (full_name[length] != '\0') ++length;
  return {full_name, length + 1};
}

inline constexpr exception_data DATA_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.DATA_ERROR");
inline constexpr exception_data END_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.END_ERROR");
inline constexpr exception_data LAYOUT_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.LAYOUT_ERROR");
inline constexpr exception_data STATUS_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.STATUS_ERROR");
inline constexpr exception_data MODE_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.MODE_ERROR");
inline constexpr exception_data DEVICE_ERROR =
    make_kind("QOR.IO_EXCEPTIONS.DEVICE_ERROR");
inline constexpr exception_data CONSTRAINT_ERROR =
    make_kind("CONSTRAINT_ERROR");
inline constexpr exception_data PROGRAM_ERROR = make_kind("PROGRAM_ERROR");
inline constexpr exception_data STORAGE_ERROR = make_kind("STORAGE_ERROR");

inline constexpr std::size_t max_message_length = 200;

// One raised condition: its kind and its message, held inside the record.
// An empty record has no kind and no message.
struct exception_occurrence {
  const exception_data* id = nullptr;
  std::size_t msg_length = 0;
  char msg[max_message_length] = {};

  std::string_view message() const { return {msg, msg_length}; }
};

// Gives `target` the kind and the first 200 characters of `text`.
void set_exception_msg(exception_occurrence& target, const exception_data& id,
                       std::string_view text);

// Gives `target` the kind and the location message: `location`, then ':' and
// `line` when that fits and is positive, then a blank and `check` when given
// and room is left; at most 200 characters in all.
void set_exception_c_msg(exception_occurrence& target, const exception_data& id,
                         const char* location, int line, const char* check);

// Copies kind and message of `source` into `target`.
void save_occurrence(exception_occurrence& target,
                     const exception_occurrence& source);

// The process's one current condition: every raise fills it before the
// search for a handler begins.
const exception_occurrence& current_condition();

// Whether the last raise is still waiting for storage for its thrown copy.
// The C++ runtime takes that storage from the heap, or from a reserve of its
// own; when both are gone it calls std::terminate at once, and the terminate
// handler asks this to report the condition that could not be raised.
bool raise_lacks_storage();

// Raises `id` with `text` cut to 200 characters.
[[noreturn]] void raise_exception(const exception_data& id,
                                  std::string_view text);

// Raises `id` with the location message of `location`, `line` and `check`
// (`check` may be null).
[[noreturn]] void raise_with_location_and_msg(const exception_data& id,
                                              const char* location, int line,
                                              const char* check = nullptr);

// Raises CONSTRAINT_ERROR with the location message.
[[noreturn]] void raise_constraint_error_msg(const char* location, int line,
                                             const char* check);

// Raises CONSTRAINT_ERROR for a failed check: "location:line explicit raise".
[[noreturn]] void rcheck_04(const char* location, int line);

}  // namespace ostrand::rt

#endif  // OSTRAND_CORE_EXCEPTIONS_H_
