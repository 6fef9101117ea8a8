// memory: the capped heap. All budget arithmetic is done in 64 bits and
// saturates, so no cap, request or block size can wrap the budget around.
#include "core/memory.h"

#include <cstdlib>

#include "core/exceptions.h"
#include "core/internal/memory.h"
#include "platform_io.h"

namespace ostrand::memory {
namespace {

constexpr std::uint32_t margin = 4096;
constexpr std::uint64_t no_cap = 0xFFFF'FFFF;
constexpr std::uint32_t too_large = 0xFFFF'FFFF;

// Caps above this many kilobytes give a budget beyond no_cap anyway, so the
// number is clamped here before it can grow without bound.
constexpr std::int64_t max_kilobytes = std::int64_t{1} << 32;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Like atoi: leading white space, an optional sign, decimal digits up to the
// first other character, 0 without digits; saturates at +-max_kilobytes.
std::int64_t parse_kilobytes(const char* text) {
  while (is_space(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value < max_kilobytes) value = value * 10 + (*text - '0');
  if (value > max_kilobytes) value = max_kilobytes;
  return negative ? -value : value;
}

void debit(std::size_t size) {
  // A granted block never takes the budget to 0 on a real heap (the check
  // kept size + margin below it); should one report more, the budget stays
  // read and refuses every request, instead of wrapping or reading the cap
  // again.
  available_memory = size < available_memory
                         ? available_memory - static_cast<std::uint32_t>(size)
                         : 1;
}

void credit(std::size_t size) {
  const std::uint64_t sum = std::uint64_t{available_memory} + size;
  available_memory = static_cast<std::uint32_t>(sum < no_cap ? sum : no_cap);
}

[[noreturn]] void raise_storage(const char* message) {
  rt::raise_exception(rt::STORAGE_ERROR, message);
}

}  // namespace

std::uint32_t available_memory = 0;
usable_size_function usable_size = platform::usable_size;

std::uint32_t budget_for_limit(const char* limit_text) {
  if (limit_text == nullptr) return static_cast<std::uint32_t>(no_cap);
  std::int64_t kilobytes = parse_kilobytes(limit_text);
  if (kilobytes < 0) kilobytes = 0;
  const auto budget = static_cast<std::uint64_t>(kilobytes) * 1024 + margin;
  return static_cast<std::uint32_t>(budget < no_cap ? budget : no_cap);
}

void check_available_memory(std::uint64_t request) {
  if (available_memory == 0)
    available_memory =
        budget_for_limit(platform::environment_variable("VARNEL_MEMORY_LIMIT"));
  if (request >= available_memory) raise_storage("heap memory limit exceeded");
}

void* malloc(std::uint32_t size) {
  if (size == too_large) raise_storage("object too large");
  const std::uint32_t actual = size == 0 ? 1 : size;
  // The check sees the size as requested: a request of 0 counts as 4096.
  if (std::uint64_t{actual} + margin >= available_memory)
    check_available_memory(std::uint64_t{size} + margin);
  void* block = std::malloc(actual);
  if (block == nullptr) raise_storage("heap exhausted");
  debit(usable_size(block));
  return block;
}

void free(void* address) {
  if (address != nullptr) credit(usable_size(address));
  std::free(address);
}

void* realloc(void* address, std::uint32_t size) {
  if (size == too_large) raise_storage("object too large");
  const std::size_t old_size = address != nullptr ? usable_size(address) : 0;
  if (std::uint64_t{size} + margin >= available_memory)
    check_available_memory(std::uint64_t{size} + margin);
  // At least one byte: a resize to 0 would free the block and return null,
  // which would read as "heap exhausted" with the caller's block gone.
  void* block = std::realloc(address, size == 0 ? 1 : size);
  if (block == nullptr) raise_storage("heap exhausted");
  credit(old_size);
  debit(usable_size(block));
  return block;
}

}  // namespace ostrand::memory
