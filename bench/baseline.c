/* The same dialogue as plain C with default buffered stdio: the yardstick
   for ostrand's whole-process cost. */
#include <stdio.h>
#include <stdlib.h>

/* Reads seven numbers one at a time into a linked list kept in ascending order, printing the whole
   list after each insertion. */
struct cell {
  int value;
  struct cell* link;
};

static int read_entry(void) {
  int entry;
  puts("Please enter an integer:");
  if (scanf("%d", &entry) == 1) return entry;
  puts("Not a valid integer. Please enter an integer.");
  /* The failed %d left the bad text unread; drop the rest of the line. */
  scanf("%*[^\n]");
  /* Separate call: the scan above stops early if only the newline remains. */
  scanf("%*c");
  if (scanf("%d", &entry) == 1) return entry;
  exit(1);
}

int main(void) {
  struct cell* head = NULL;
  puts("This program will ask the user to input 7 values.");
  puts("After each value is read, the program will sort them in.");
  puts("ascending order and display the list.");
  puts("");
  for (int k = 0; k < 7; ++k) {
    struct cell* new_cell = malloc(sizeof *new_cell);
    if (new_cell == NULL) return 1;
    new_cell->value = read_entry();
    /* Walking the links themselves needs no special case for the head; with <=, a second 5 goes
       after the first. */
    struct cell** place = &head;
    while (*place != NULL && (*place)->value <= new_cell->value)
      place = &(*place)->link;
    new_cell->link = *place;
    *place = new_cell;
    for (const struct cell* cursor = head; cursor != NULL;
         cursor = cursor->link)
      printf("%11d", cursor->value);
    printf("\n");
  }
  puts("This program has ended successfully.");
  return 0;
}
