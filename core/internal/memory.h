// The capped heap's budget and its seams: what the allocator keeps to
// itself, open to its tests and the fuzz targets, which start each case from
// a fresh budget and see the block sizes that the budget is charged.
#ifndef OSTRAND_CORE_INTERNAL_MEMORY_H_
#define OSTRAND_CORE_INTERNAL_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace ostrand::memory {

// Bytes of budget left plus a margin of 4096; 0 until the cap is read.
extern std::uint32_t available_memory;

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

}  // namespace ostrand::memory

#endif  // OSTRAND_CORE_INTERNAL_MEMORY_H_
