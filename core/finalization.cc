// The finalisation list: objects register at its front, and finalising
// runs every one of them once, keeping the first failure to raise after.
#include "core/finalization.h"

#include <string_view>

#include "core/exceptions.h"

namespace ostrand::rt {
namespace {

finalizable* global_final_list = nullptr;

[[noreturn]] void raise_finalization_failure(
    const exception_occurrence& first) {
  if (first.msg_length != 0) raise_exception(PROGRAM_ERROR, first.message());
  // "exception " + name + " raised during finalization", cut to 200 by
  // raise_exception; the longest kind name leaves the text well below that.
  constexpr std::string_view head = "exception ";
  constexpr std::string_view tail = " raised during finalization";
  char text[max_message_length + 64];
  std::size_t length = 0;
  for (const std::string_view piece : {head, first.id->name(), tail})
    for (const char c : piece)
      if (length < sizeof text) text[length++] = c;
  raise_exception(PROGRAM_ERROR, {text, length});
}

}  // namespace

void register_final(finalizable& object) {
  object.next_ = global_final_list;
  global_final_list = &object;
}

void finalize_global_list() {
  exception_occurrence first;
  for (finalizable* object = global_final_list; object != nullptr;
       object = object->next_) {
    try {
      object->finalize();
    } catch (const exception_occurrence& occurrence) {
      if (first.id == nullptr) save_occurrence(first, occurrence);
    }
  }
  if (first.id != nullptr) raise_finalization_failure(first);
}

}  // namespace ostrand::rt
