// The capped heap when the C heap itself has no block: a POSIX address-space
// limit makes a large request fail for real.
#include <sys/resource.h>

#include <cstdlib>

#include "core/exceptions.h"
#include "core/memory.h"
#include "gtest/gtest.h"

namespace ostrand {
namespace {

// With no cap, a request the C heap cannot meet passes the budget check;
// exits 3 when it is refused as "heap exhausted", by malloc or by realloc.
[[noreturn]] void request_beyond_address_space(bool resize) {
  const rlimit address_space{1u << 30, 1u << 30};
  setrlimit(RLIMIT_AS, &address_space);
  unsetenv("VARNEL_MEMORY_LIMIT");
  try {
    if (resize)
      memory::realloc(memory::malloc(16), 4'000'000'000u);
    else
      memory::malloc(4'000'000'000u);
  } catch (const rt::exception_occurrence& occurrence) {
    std::exit(occurrence.message() == "heap exhausted" ? 3 : 4);
  }
  std::exit(5);
}

TEST(HeapExhausted, WhenTheCHeapHasNoBlock) {
  if (OSTRAND_EMULATED)
    GTEST_SKIP() << "the emulator running this build keeps address-space "
                    "limits from the program";
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's heap reports the failure itself";
#endif
#endif
  EXPECT_EXIT(request_beyond_address_space(false), testing::ExitedWithCode(3),
              "");
  EXPECT_EXIT(request_beyond_address_space(true), testing::ExitedWithCode(3),
              "");
}

}  // namespace
}  // namespace ostrand
