// The dialogue's chain holds every entry so far in ascending order; an entry
// goes after every cell of equal value. Cells come from the program heap and
// live until the process ends.
#include "dialogue/ostrand.h"

#include <cstdint>
#include <new>

#include "core/exceptions.h"
#include "core/memory.h"
#include "textio/integer_text_io.h"
#include "textio/text_io.h"

namespace ostrand::dialogue {
namespace {

struct cell {
  std::int32_t value;
  cell* link;
};

constexpr int entry_count = 7;

cell* make_cell(std::int32_t entry) {
  return new (memory::malloc(sizeof(cell))) cell{entry, nullptr};
}

// Prompts and reads one entry; after a malformed first read the rest of the
// line is discarded and the retry message serves as the prompt.
std::int32_t read_entry() {
  text_io::put_line("Please enter an integer:");
  try {
    return integer_text_io::get(0);
  } catch (const rt::exception_occurrence& occurrence) {
    if (occurrence.id != &rt::DATA_ERROR) throw;
  }
  text_io::put_line("Not a valid integer. Please enter an integer.");
  text_io::skip_line(1);
  return integer_text_io::get(0);
}

// Links new_cell in after every cell whose value is not greater than its own.
void insert(cell*& head, cell* new_cell) {
  if (new_cell->value < head->value) {
    new_cell->link = head;
    head = new_cell;
    return;
  }
  if (head->link == nullptr) {
    head->link = new_cell;
    return;
  }
  cell* cursor = head;
  bool placed = false;
  while (!placed) {
    if (new_cell->value < cursor->link->value) {
      new_cell->link = cursor->link;
      cursor->link = new_cell;
      placed = true;
    }
    cursor = cursor->link;  // new_cell itself after an insertion
    if (cursor->link == nullptr) {
      cursor->link = new_cell;
      placed = true;
    }
  }
}

void display(const cell* head) {
  for (const cell* cursor = head; cursor != nullptr; cursor = cursor->link)
    integer_text_io::put(cursor->value, integer_text_io::default_width,
                         integer_text_io::default_base);
  text_io::new_line(1);
}

}  // namespace

void ostrand() {
  text_io::put_line("This program will ask the user to input 7 values.");
  text_io::put_line("After each value is read, the program will sort them in.");
  text_io::put_line("ascending order and display the list.");
  text_io::new_line(1);

  cell* head = make_cell(read_entry());
  display(head);
  for (int k = 2; k <= entry_count; ++k) {
    cell* const new_cell = make_cell(read_entry());
    insert(head, new_cell);
    display(head);
  }
  text_io::put_line("This program has ended successfully.");
}

}  // namespace ostrand::dialogue
