// The channel records' own bookkeeping: binding a standard channel to its
// stream, the chain of open channels, and the open check of the operations
// that need no mode.
#ifndef OSTRAND_TEXTIO_INTERNAL_CHANNELS_H_
#define OSTRAND_TEXTIO_INTERNAL_CHANNELS_H_

#include <cstdio>

#include "textio/text_io.h"

namespace ostrand::text_io::internal {

// Binds `file` to `stream` as a system channel in `mode` (the regular-file
// test decides is_regular_file) and adds it to open_files.
void open_system_channel(text_afcb* file, std::FILE* stream, const char* name,
                         file_mode mode);

// Puts `file` at the head of open_files.
void chain_file(text_afcb* file);

// Takes `file` out of open_files.
void unchain_file(text_afcb* file);

// Raises STATUS_ERROR "s-fileio:163" for a null handle.
void check_file_open(const text_afcb* file);

}  // namespace ostrand::text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_CHANNELS_H_
