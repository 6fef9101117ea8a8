// How the process ends: the once-only finalisation, the exit status of a
// normal end, and the exit after an unhandled condition.
#ifndef OSTRAND_FRAME_SHUTDOWN_H_
#define OSTRAND_FRAME_SHUTDOWN_H_

#include <cstdint>

namespace ostrand::rt {

// main's result after a normal end; 0 unless set_exit_status changes it.
std::int32_t exit_status();
// Sets that result: the frame offers it to the program it runs. The sorting
// dialogue never calls it, so a normal end is status 0.
void set_exit_status(std::int32_t status);

// Finalises the finalisation list once per run, closing every channel; a
// finaliser's failure becomes PROGRAM_ERROR after all have run.
void finalize_units();

// Ends the process with status 1.
[[noreturn]] void unhandled_terminate();

// Ends the process through the C library's exit, which still runs the exit
// processing (registered functions, streams flushed and closed).
[[noreturn]] void os_exit(std::int32_t status);

}  // namespace ostrand::rt

#endif  // OSTRAND_FRAME_SHUTDOWN_H_
