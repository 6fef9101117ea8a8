// The sorting dialogue: seven integers read one at a time, kept in an
// ascending chain and shown after each entry.
#ifndef OSTRAND_DIALOGUE_OSTRAND_H_
#define OSTRAND_DIALOGUE_OSTRAND_H_

namespace ostrand::dialogue {

// Runs the whole dialogue on the current input and output. A malformed first
// read of an entry gets one retry; any other condition leaves it.
void ostrand();

}  // namespace ostrand::dialogue

#endif  // OSTRAND_DIALOGUE_OSTRAND_H_
