# Thin front end over the CMake presets.
#   make                 build ostrand alone (make program)
#   make run             build ostrand alone and run it (g++ preset)
#   make test            build the g++ preset and run its tests; a summary
#                        when all pass
#   make test PRESET=clang      (also asan, lto, windows, windows32, and
#                               each architecture of arch/, arm64 say;
#                               this machine's is the default preset)
#   make run PRESET=windows     ostrand.exe under Wine
#   make zip             the Windows zips, 64-bit and 32-bit
#   make package         Debian packages for every architecture, checked
#   make package ARCH=arm64     the same for one architecture
#   make release         every artefact of a release in one folder,
#                        build/release/ostrand-VERSION, checked as a user
#                        takes it
#   make release-check   the same check of the folder made before
#   make reproducible    the release's recipe run again, varied, for this
#                        machine's processor and one cross-built, compared
#                        with make release's
#   make lint            clang-format, clang-tidy, the static analyzer, cppcheck,
#                        shellcheck and reuse lint, quiet when clean
#   make fuzz            each libFuzzer target for FUZZ_SECONDS (60)
#   make bench           whole-process cost beside plain C, microbenchmarks
#   make deps            install what is missing, from Debian's packages
# Each command first installs what it needs and this machine lacks (as
# root; otherwise it names what is missing). Each step's own output is
# shown only when it fails.
PRESET ?= default
# This machine's own architecture is the default preset's.
ifeq ($(PRESET),$(shell dpkg --print-architecture))
override PRESET := default
endif
BUILD := build/$(PRESET)
# Every architecture besides this machine's (one folder each in arch/) is
# built by the cross preset, in a build folder of its own name.
CROSS_ARCHES := $(shell tools/arch cross)
WINDOWS_PRESETS := $(shell tools/arch windows)
CMAKE_PRESET := $(PRESET)
ifneq ($(filter $(PRESET),$(CROSS_ARCHES)),)
CMAKE_PRESET := cross
export OSTRAND_ARCH := $(PRESET)
endif
# The built program, and how it is started: Windows builds under Wine, with
# the prefix in their build folder.
ifneq ($(filter $(PRESET),$(WINDOWS_PRESETS)),)
PROGRAM := env OSTRAND_WINEPREFIX=$(CURDIR)/$(BUILD)/wine tools/wine-run \
  $(BUILD)/ostrand.exe
else
PROGRAM := ./$(BUILD)/ostrand
endif

# quietly LOG COMMAND...: runs COMMAND with its output in LOG, and shows the
# log only when the command fails.
quietly = mkdir -p $(BUILD) && { $(2); } >$(BUILD)/$(1) 2>&1 || \
  { cat $(BUILD)/$(1); exit 1; }

.PHONY: program build run test bench lint fuzz zip package release \
  release-check reproducible deps clean

# Only the program: no test framework or benchmark needed. The build folder
# is configured once; later builds reconfigure by themselves when a
# CMakeLists.txt changes.
program:
	@tools/install-deps.sh program
	@test -f $(BUILD)/build.ninja || \
	  $(call quietly,configure.log,cmake --preset $(CMAKE_PRESET))
	@$(call quietly,build.log,cmake --build --preset $(CMAKE_PRESET) --target ostrand)

build:
	@tools/install-deps.sh $(PRESET)
	@$(call quietly,configure.log,cmake --preset $(CMAKE_PRESET))
	@$(call quietly,build.log,cmake --build --preset $(CMAKE_PRESET))

# The program's status is make's: 0, or make's one line naming the failed
# step after the program's own report.
run: program
	@exec $(PROGRAM)

# A skip the processor's folder expects that was not needed is said too,
# why a processor qemu-user cannot run here was only built, and why a
# Windows fault case was skipped.
test: build
	@$(call quietly,test.log,ctest --preset $(CMAKE_PRESET)) && \
	  sed -n '/tests passed/,$$p' $(BUILD)/test.log && \
	  { grep -h -e '^expected skip not needed' -e '^not run: ' \
	    -e '^skipped: probe ' \
	    $(BUILD)/Testing/Temporary/LastTest.log || true; }

bench: build
	@bench/run.sh
	@echo
	@echo "Debian's Google Benchmark library is itself built without NDEBUG," \
	  "so it warns that it was built as DEBUG; the code measured is optimised."
	@./$(BUILD)/bench/literal_bench --benchmark_min_time=0.2

# clang-format, clang-tidy (with clang's static analyzer for the program's
# own sources) and cppcheck over every tracked source, shellcheck over every
# tracked shell script, reuse lint for every file's licence and copyright;
# quiet when clean.
lint: deps
	@git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run -Werror
	@git ls-files -z | xargs -0 awk \
	  'FNR == 1 && /^#!.*[\/ ](ba)?sh( |$$)/ { print FILENAME } { nextfile }' | \
	  xargs shellcheck -x
	@for preset in clang $(WINDOWS_PRESETS); do \
	  cmake --preset $$preset >/dev/null || exit 1; done
	@for arch in $(CROSS_ARCHES); do \
	  OSTRAND_ARCH=$$arch cmake --preset cross >/dev/null || exit 1; done
	@tools/tidy.sh
	@tools/cppcheck.sh
	@reuse lint --quiet || reuse lint

FUZZ_SECONDS ?= 60
fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz build
	@fuzz/run.sh $(FUZZ_SECONDS)

zip: deps
	@for preset in $(WINDOWS_PRESETS); do tools/windows-zip.sh $$preset; done

# The Debian packages, built by dpkg-buildpackage for this machine and
# cross-built for every other architecture (or for ARCH alone), checked.
ARCH ?= $(shell dpkg --print-architecture) $(CROSS_ARCHES)
package: deps
	@tools/packages.sh $(ARCH)

# The release: the packages of every architecture, checked, the zips, an
# archive of the program per Linux processor, checksums, release notes and
# the bill of materials, in one folder; then that folder checked as a user
# takes it.
RELEASE = build/release/ostrand-$(shell dpkg-parsechangelog -SVersion)
release: deps
	@tools/release.sh
	@$(MAKE) --no-print-directory release-check

release-check: deps
	@tests/release_test.sh $(RELEASE)

# The release's recipe run again by reprotest, varied (the source, the
# zips, this machine's processor and one cross-built), and compared with
# what make release made from the same commit (or built twice when there
# is none).
reproducible: deps
	@tools/reproducible.sh

# Installs what any command needs from Debian's packages (as root): the
# lint, zip, package and release commands first; make run, make test, make
# bench and make fuzz install what their preset needs.
deps:
	@tools/install-deps.sh all

clean:
	rm -rf build
