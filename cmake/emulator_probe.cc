// Run by the configure of a cross build under its emulator, linked as the
// test programs are: where the emulator cannot run it, it runs nothing of
// what the build makes either. It does what a program's start-up does that
// emulators have failed at: the C library's own start-up, a reset of the
// floating-point environment (fesetenv) and a C++ exception thrown and
// caught.
#include <cfenv>
#include <cstdio>
#include <stdexcept>

int main() {
  if (std::fesetenv(FE_DFL_ENV) != 0) return 1;
  try {
    throw std::runtime_error("caught");
  } catch (const std::exception& caught) {
    std::puts("runs");
  }
  return 0;
}
