// The program heap: every heap request of the program goes through here. It
// wraps the C heap, keeps a running budget, and caps the heap at the number
// of kilobytes given by the environment variable "VARNEL_MEMORY_LIMIT".
#ifndef OSTRAND_RUNTIME_MEMORY_H_
#define OSTRAND_RUNTIME_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace memory {

// Bytes of budget left plus a margin of 4096; 0 until the cap is read.
extern std::uint32_t available_memory;

// Returns a new block of at least `size` bytes (1 when `size` is 0); raises
// STORAGE_ERROR "object too large" for 4294967295, "heap memory limit
// exceeded" past the cap and "heap exhausted" when the C heap has no block.
void* malloc(std::uint32_t size);

// Gives back a block from malloc or realloc; a null address does nothing.
void free(void* address);

// Resizes a block to `size` bytes (at least 1); raises STORAGE_ERROR as
// malloc does, leaving the old block in place.
void* realloc(void* address, std::uint32_t size);

// Reads the cap on first use, then raises STORAGE_ERROR "heap memory limit
// exceeded" when `request` (a size plus the margin) does not fit the budget.
void check_available_memory(std::uint64_t request);

// Turns the text of "VARNEL_MEMORY_LIMIT" (null: not set) into the budget:
// kilobytes times 1024 plus the margin, 4294967295 when that is larger or the
// variable is not set, and the budget of a cap of 0 for a negative cap.
std::uint32_t budget_for_limit(const char* limit_text);

// The usable size of a block as the heap reports it; replaceable by tests.
using usable_size_function = std::size_t (*)(void*);
extern usable_size_function usable_size;

}  // namespace memory

#endif  // OSTRAND_RUNTIME_MEMORY_H_
