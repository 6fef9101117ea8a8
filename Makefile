# Thin front end over the CMake presets.
#   make run             build and run ostrand (g++ preset)
#   make test            build and run every test
#   make test PRESET=clang
#   make bench           whole-process cost beside plain C, microbenchmarks
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: build run test bench clean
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

clean:
	rm -rf build
