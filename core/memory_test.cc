// The capped heap's arithmetic. The usable size of every block is fixed by
// a test seam, so the budget after each request is exact on any C heap.
#include "core/internal/memory.h"

#include <cstdlib>
#include <string>

#include "core/memory.h"
#include "gtest/gtest.h"
#include "tests/support/condition_testing.h"
#include "tests/support/os.h"

namespace ostrand {
namespace {

constexpr std::uint32_t no_cap = 4294967295u;

struct limit_case {
  const char* text;  // null: not set
  std::uint32_t budget;
};

TEST(Budget, FromTheLimitText) {
  const limit_case cases[] = {
      {nullptr, no_cap},
      {"0", 4096},
      {"10", 14336},
      {"11", 15360},
      {"  +12kb", 16384},
      {"4194299", 4294966272u},
      // Texts without digits read as 0.
      {"", 4096},
      {"abc", 4096},
      {"-", 4096},
      // Caps below 0 refuse every request, as 0 does.
      {"-1", 4096},
      {"-4", 4096},
      {"-5", 4096},
      {"-99999999999999999999", 4096},
      // Caps whose budget would pass 4294967295 are no cap.
      {"4194300", no_cap},
      {"4194304", no_cap},
      {"99999999999999999999", no_cap},
  };
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
    EXPECT_EQ(memory::budget_for_limit(c.text), c.budget);
  }
}

// The tests below raise on purpose where a block would otherwise be taken;
// the analyzer cannot see that such a block never exists.
// NOLINTBEGIN(clang-analyzer-unix.Malloc)

// Runs each test with a cap of its choosing and every block 1000 bytes.
class capped_heap : public testing::Test {
 protected:
  static std::size_t fixed_size(void*) { return 1000; }

  void SetUp() override {
    saved_usable_size_ = memory::usable_size;
    memory::usable_size = fixed_size;
    memory::available_memory = 0;
  }
  void TearDown() override {
    memory::usable_size = saved_usable_size_;
    memory::available_memory = 0;
    testing_support::set_variable("VARNEL_MEMORY_LIMIT", nullptr);
  }
  static void cap(const char* kilobytes) {
    testing_support::set_variable("VARNEL_MEMORY_LIMIT", kilobytes);
  }

 private:
  memory::usable_size_function saved_usable_size_ = nullptr;
};

TEST_F(capped_heap, BudgetMovesWithEveryBlock) {
  cap("11");
  void* const reservation = memory::malloc(10256);
  EXPECT_EQ(memory::available_memory, 15360u - 1000);
  cap("0");  // read once: changing it now has no effect
  void* const block = memory::malloc(10000);  // 14096 < 14360
  EXPECT_EQ(memory::available_memory, 13360u);
  EXPECT_CONDITION(memory::malloc(9264), rt::STORAGE_ERROR,
                   "heap memory limit exceeded");
  EXPECT_EQ(memory::available_memory, 13360u);
  memory::free(block);
  EXPECT_EQ(memory::available_memory, 14360u);
  memory::free(nullptr);
  EXPECT_EQ(memory::available_memory, 14360u);
  void* const resized = memory::realloc(reservation, 20);
  EXPECT_EQ(memory::available_memory, 14360u);
  void* const fresh = memory::realloc(nullptr, 20);  // a new block
  EXPECT_EQ(memory::available_memory, 13360u);
  memory::free(fresh);
  memory::free(resized);
}

TEST_F(capped_heap, StartUpReservationNeedsElevenKilobytes) {
  cap("10");
  EXPECT_CONDITION(memory::malloc(10256), rt::STORAGE_ERROR,
                   "heap memory limit exceeded");
  EXPECT_EQ(memory::available_memory, 14336u);
}

TEST_F(capped_heap, ZeroBytesIsOneByteChargedInFull) {
  cap("1");  // budget 5120: a request of 0 is compared as 4096
  void* const block = memory::malloc(0);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(memory::available_memory, 4120u);
  memory::free(block);
}

TEST_F(capped_heap, LargestSizeIsTooLargeWithoutReadingTheCap) {
  EXPECT_CONDITION(memory::malloc(no_cap), rt::STORAGE_ERROR,
                   "object too large");
  EXPECT_CONDITION(memory::realloc(nullptr, no_cap), rt::STORAGE_ERROR,
                   "object too large");
  EXPECT_EQ(memory::available_memory, 0u);
}

TEST_F(capped_heap, NothingWrapsAround) {
  cap("-4");  // refuses everything, and the cap is not read again
  EXPECT_CONDITION(memory::malloc(1), rt::STORAGE_ERROR,
                   "heap memory limit exceeded");
  EXPECT_EQ(memory::available_memory, 4096u);

  memory::available_memory = 0;
  cap("11");
  // A request near 2^32 must not slip under the budget.
  EXPECT_CONDITION(memory::malloc(no_cap - 1), rt::STORAGE_ERROR,
                   "heap memory limit exceeded");
  EXPECT_CONDITION(memory::realloc(nullptr, no_cap - 4095), rt::STORAGE_ERROR,
                   "heap memory limit exceeded");
}

TEST_F(capped_heap, ResizeToZeroKeepsABlock) {
  void* const block = memory::malloc(64);
  void* const resized = memory::realloc(block, 0);
  EXPECT_NE(resized, nullptr);
  memory::free(resized);
}

// NOLINTEND(clang-analyzer-unix.Malloc)

}  // namespace
}  // namespace ostrand
