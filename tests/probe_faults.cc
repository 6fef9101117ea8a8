// Faults every platform makes the same way.
#include "tests/probe_faults.h"

namespace ostrand {
namespace {

volatile int zero = 0;
volatile int seven = 7;
int* volatile wild = reinterpret_cast<int*>(16);

int recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;  // never: the stack runs out first
  return recurse(depth + 1) + frame[0];
}

}  // namespace

void overflow_the_stack() { recurse(0); }

void write_through_a_wild_pointer() { *wild = 1; }

// The sanitizers must let the processor see it.
__attribute__((no_sanitize("undefined"))) const char* divide_by_zero() {
  zero = seven / zero;
  return "integer division by zero does not trap on this processor";
}

}  // namespace ostrand
