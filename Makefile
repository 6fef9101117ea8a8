# Thin front end over the CMake presets.
#   make run             build and run ostrand (g++ preset)
#   make test            build and run every test
#   make test PRESET=clang
#   make lint            clang-format and clang-tidy, quiet when clean
#   make fuzz            each libFuzzer target for FUZZ_SECONDS (60)
#   make bench           whole-process cost beside plain C, microbenchmarks
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: build run test bench lint fuzz deps clean
build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	./$(BUILD)/ostrand

test: build
	ctest --preset $(PRESET)

bench: build
	bench/run.sh
	./$(BUILD)/bench/literal_bench --benchmark_min_time=0.2

# clang-format and clang-tidy over every tracked source; quiet when clean.
lint:
	git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run -Werror
	cmake --preset clang >/dev/null
	git ls-files '*.cc' | grep -v '^bench/baseline' | \
	  xargs -P2 -n4 clang-tidy -p build/clang --quiet 2>/dev/null

FUZZ_SECONDS ?= 60
fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	fuzz/run.sh $(FUZZ_SECONDS)

# Installs missing Debian packages (needs root); CI runs it first.
deps:
	tools/install-deps.sh

clean:
	rm -rf build
