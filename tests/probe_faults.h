// Faults made on purpose by the frame probe, one file per platform.
#ifndef OSTRAND_TESTS_PROBE_FAULTS_H_
#define OSTRAND_TESTS_PROBE_FAULTS_H_

#include <string>

namespace ostrand {

// Makes the fault that `action` names; does nothing for any other action.
// Returns null, or why the processor could not make that fault happen.
const char* make_fault(const std::string& action);

// Faults every platform makes the same way (probe_faults.cc).
void overflow_the_stack();
void write_through_a_wild_pointer();
// Returns, with the reason, only where the processor does not trap.
const char* divide_by_zero();

}  // namespace ostrand

#endif  // OSTRAND_TESTS_PROBE_FAULTS_H_
