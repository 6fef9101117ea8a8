/* The floor: the same dialogue on bare read and write system calls, built
   as ostrand is, so that it pays the same C library start-up and nothing
   else. Decimal entries only, one per line; 47 writes as ostrand
   makes them (each line, each field, each lone line mark). */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char input[1 << 16];
static size_t input_length, input_next;

static void say(const char* text, size_t length) {
  if (write(1, text, length) != (ssize_t)length) exit(1);
}

static void say_line(const char* text) {
  char line[128];
  size_t length = strlen(text);
  memcpy(line, text, length);
  line[length++] = '\n';
  say(line, length);
}

static int next_byte(void) {
  if (input_next == input_length) {
    ssize_t n = read(0, input, sizeof input);
    if (n <= 0) return -1;
    input_length = (size_t)n;
    input_next = 0;
  }
  return (unsigned char)input[input_next++];
}

static int read_entry(void) {
  int c, negative = 0;
  unsigned value = 0;
  say_line("Please enter an integer:");
  do c = next_byte();
  while (c == ' ' || c == '\t' || c == '\n');
  if (c == '-') negative = 1, c = next_byte();
  for (; c >= '0' && c <= '9'; c = next_byte())
    value = value * 10 + (unsigned)(c - '0');
  if (c > 0) --input_next;
  return negative ? (int)(0u - value) : (int)value;
}

static void field(int value) {
  char text[11];
  unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
  size_t first = sizeof text;
  do text[--first] = (char)('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0) text[--first] = '-';
  /* Not memset: its fortified form comes from an object of the 32-bit x86
     C library that cannot go into a static PIE. */
  for (size_t i = 0; i < first; ++i) text[i] = ' ';
  say(text, sizeof text);
}

int main(void) {
  int values[7], count = 0;
  say_line("This program will ask the user to input 7 values.");
  say_line("After each value is read, the program will sort them in.");
  say_line("ascending order and display the list.");
  say("\n", 1);
  while (count < 7) {
    int entry = read_entry(), at = count++;
    while (at > 0 && values[at - 1] > entry) values[at] = values[at - 1], --at;
    values[at] = entry;
    for (int i = 0; i < count; ++i) field(values[i]);
    say("\n", 1);
  }
  say_line("This program has ended successfully.");
  return 0;
}
