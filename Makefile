# Thin front end over the CMake presets.
#   make run             build and run ostrand (g++ preset)
#   make test            build and run every test
#   make test PRESET=clang
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: build run test clean
build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	./$(BUILD)/ostrand

test: build
	ctest --preset $(PRESET)

clean:
	rm -rf build
