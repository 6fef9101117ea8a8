// memory: the program heap: every heap request of the program goes through
// here. It wraps the C heap, keeps a running budget, and caps the heap at the
// number of kilobytes given by the environment variable "VARNEL_MEMORY_LIMIT".
#ifndef OSTRAND_CORE_MEMORY_H_
#define OSTRAND_CORE_MEMORY_H_

#include <cstdint>

namespace ostrand::memory {

// Returns a new block of at least `size` bytes (1 when `size` is 0); raises
// STORAGE_ERROR "object too large" for 4294967295, "heap memory limit
// exceeded" past the cap and "heap exhausted" when the C heap has no block.
void* malloc(std::uint32_t size);

// Gives back a block from malloc or realloc; a null address does nothing.
void free(void* address);

// Resizes a block to `size` bytes (at least 1); raises STORAGE_ERROR as
// malloc does, leaving the old block in place.
void* realloc(void* address, std::uint32_t size);

}  // namespace ostrand::memory

#endif  // OSTRAND_CORE_MEMORY_H_
