// The process around the dialogue: start-up in a fixed order, the once-only
// finalisation, and the ways the process ends.
#ifndef OSTRAND_RUNTIME_FRAME_H_
#define OSTRAND_RUNTIME_FRAME_H_

#include <cstdint>

namespace rt {

// main's result after a normal end; 0 unless set_exit_status changes it.
extern std::int32_t exit_status;

// Set by the first finalize_units; every later call does nothing.
extern bool runtime_finalized;

// Records the process arguments; nothing reads them.
void record_arguments(int argc, char** argv, char** envp);

// Resets the floating-point unit (exceptions masked, rounding to nearest)
// and installs the fault handler that turns processor faults into the
// unhandled-error report.
void initialize();
void init_float();

// Reserves the first 10256 bytes of the program heap (this reads the heap
// cap and may raise STORAGE_ERROR), registers the file layer's shutdown and
// opens the three standard channels.
void initialize_units();

// Finalises the finalisation list once per run, closing every channel; a
// finaliser's failure becomes PROGRAM_ERROR after all have run.
void finalize_units();

void set_exit_status(std::int32_t status);

// Ends the process with status 1.
[[noreturn]] void unhandled_terminate();

// Ends the process through the C library's exit, which still runs the exit
// processing (registered functions, streams flushed and closed).
[[noreturn]] void os_exit(std::int32_t status);

}  // namespace rt

#endif  // OSTRAND_RUNTIME_FRAME_H_
