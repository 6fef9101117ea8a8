// The start of the process around the dialogue, in a fixed order: main
// calls initialize, then initialize_units. The dialogue ignores its command
// line, so nothing keeps the process's arguments.
#ifndef OSTRAND_FRAME_STARTUP_H_
#define OSTRAND_FRAME_STARTUP_H_

namespace ostrand::rt {

// main, in its order: initialize, initialize_units, `program` once,
// finalize_units; returns exit_status. A condition that leaves any of them
// ends the process through the unhandled-error report with status 1.
int run_main(void (*program)());

// Resets the floating-point unit (exceptions masked, rounding to nearest)
// and installs the terminate handler and the fault handler that turn
// failures into the unhandled-error report; raises PROGRAM_ERROR when the
// system refuses the fault handler.
void initialize();
void init_float();

// Reserves the first 10256 bytes of the program heap (this reads the heap
// cap and may raise STORAGE_ERROR), registers the file layer's shutdown and
// opens the three standard channels.
void initialize_units();

}  // namespace ostrand::rt

#endif  // OSTRAND_FRAME_STARTUP_H_
