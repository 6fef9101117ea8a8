// Microbenchmarks: the literal conversion against std::from_chars and
// strtol on decimal text, and the image writer against std::to_chars and
// snprintf, each followed by its ratio to the library routine.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "benchmark/benchmark.h"
#include "textio/internal/img_int.h"
#include "textio/internal/val_int.h"

namespace ostrand {
namespace {

namespace internal = integer_text_io::internal;

constexpr const char* literals[] = {"7", "-12", "2147483647", "-2147483648",
                                    "123456"};
constexpr int values[] = {7, -12, 2147483647, -2147483647 - 1, 123456};

void convert_scan_integer(benchmark::State& state) {
  for (auto _ : state)
    for (const char* text : literals) {
      std::size_t pos = 0;
      benchmark::DoNotOptimize(internal::scan_integer(text, pos));
    }
}

void convert_from_chars(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string_view text : literals) {
      int value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      benchmark::DoNotOptimize(value);
    }
}

void convert_strtol(benchmark::State& state) {
  for (auto _ : state)
    for (const char* text : literals)
      benchmark::DoNotOptimize(std::strtol(text, nullptr, 10));
}

void image_set_image_width_integer(benchmark::State& state) {
  char image[255];
  for (auto _ : state)
    for (const int value : values) {
      benchmark::DoNotOptimize(
          internal::set_image_width_integer(value, 11, image, 0));
      benchmark::ClobberMemory();
    }
}

void image_to_chars(benchmark::State& state) {
  char image[255];
  for (auto _ : state)
    for (const int value : values) {
      // to_chars has no field: pad to 11 columns as the writer does.
      char digits[12];
      const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      const auto length = static_cast<std::size_t>(end - digits);
      std::size_t pad = length < 11 ? 11 - length : 0;
      for (std::size_t i = 0; i < pad; ++i) image[i] = ' ';
      for (std::size_t i = 0; i < length; ++i) image[pad + i] = digits[i];
      benchmark::DoNotOptimize(image);
      benchmark::ClobberMemory();
    }
}

void image_snprintf(benchmark::State& state) {
  char image[255];
  for (auto _ : state)
    for (const int value : values) {
      benchmark::DoNotOptimize(
          std::snprintf(image, sizeof image, "%11d", value));
      benchmark::ClobberMemory();
    }
}

// A fifth of a second each is enough for steady figures (the library's
// flag for it takes its value in one form or another by version).
constexpr double min_seconds = 0.2;
BENCHMARK(convert_scan_integer)->MinTime(min_seconds);
BENCHMARK(convert_from_chars)->MinTime(min_seconds);
BENCHMARK(convert_strtol)->MinTime(min_seconds);
BENCHMARK(image_set_image_width_integer)->MinTime(min_seconds);
BENCHMARK(image_to_chars)->MinTime(min_seconds);
BENCHMARK(image_snprintf)->MinTime(min_seconds);

// The console report, keeping each benchmark's time for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  explicit ratio_reporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  void print_ratio(const std::string& ours, const std::string& theirs) {
    if (times_.count(ours) == 0 || times_.count(theirs) == 0) return;
    std::printf("%-30s / %-16s %6.2fx\n", ours.c_str(), theirs.c_str(),
                times_[ours] / times_[theirs]);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace ostrand

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Colours only on a terminal.
  ostrand::ratio_reporter reporter(
      isatty(fileno(stdout)) != 0 ? benchmark::ConsoleReporter::OO_Defaults
                                  : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio of CPU time per call (below 1: ours is faster)\n");
  reporter.print_ratio("convert_scan_integer", "convert_from_chars");
  reporter.print_ratio("convert_scan_integer", "convert_strtol");
  reporter.print_ratio("image_set_image_width_integer", "image_to_chars");
  reporter.print_ratio("image_set_image_width_integer", "image_snprintf");
  benchmark::Shutdown();
}
