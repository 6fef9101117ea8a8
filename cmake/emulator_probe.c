/* Run by the configure of a cross build under its emulator, linked as the
   test programs are: where the emulator cannot run it, it runs nothing of
   what the build makes either. It does what a program's start-up does that
   emulators have failed at: the C library's own start-up, and a reset of
   the floating-point environment (fesetenv). */
#include <fenv.h>
#include <stdio.h>

int main(void) {
  if (fesetenv(FE_DFL_ENV) != 0) return 1;
  puts("runs");
  return 0;
}
