# Thin front end over the CMake presets and the scripts of tools/; plain
# make builds the program alone (doc/developers.md lists the commands).
# Each command first installs what it needs and this machine lacks (as
# root; otherwise it names what is missing). Each step's own output is
# shown only when it fails. Deciding what to do starts no process for the
# presets of CMakePresets.json: tools/arch is asked only for another name
# (a Windows preset or an architecture), and for the lists of the commands
# that build every one.
PRESET ?= default
named := $(filter $(PRESET),default clang asan lto fuzz)
# This machine's own architecture is the default preset's.
ifeq ($(named),)
ifeq ($(PRESET),$(shell dpkg --print-architecture))
override PRESET := default
named := default
endif
endif
BUILD := build/$(PRESET)
CMAKE_PRESET := $(PRESET)
PROGRAM := ./$(BUILD)/ostrand
# A Windows build runs under Wine, with the prefix in its build folder;
# every other architecture (one folder each in arch/) is built by the cross
# preset, in a build folder of its own name.
ifeq ($(named),)
ifneq ($(filter $(PRESET),$(shell tools/arch windows)),)
PROGRAM := env OSTRAND_WINEPREFIX=$(CURDIR)/$(BUILD)/wine tools/wine-run \
  $(BUILD)/ostrand.exe
else
CMAKE_PRESET := cross
export OSTRAND_ARCH := $(PRESET)
endif
endif
CROSS_ARCHES = $(shell tools/arch cross)
WINDOWS_PRESETS = $(shell tools/arch windows)

# quietly LOG COMMAND...: runs COMMAND with its output in LOG, and shows the
# log only when the command fails.
quietly = mkdir -p $(BUILD) && { $(2); } >$(BUILD)/$(1) 2>&1 || \
  { cat $(BUILD)/$(1); exit 1; }
# Configures the build folder where it is not, or where the presets changed
# or packages were installed since (a compiler, GoogleTest: found then);
# afterwards the build reconfigures itself when a CMakeLists.txt changes.
configure = for input in CMakePresets.json /var/lib/dpkg/status; do \
  [ $(BUILD)/build.ninja -nt $$input ] || { \
    $(call quietly,configure.log,cmake --preset $(CMAKE_PRESET) && \
      touch $(BUILD)/build.ninja); break; }; done

.PHONY: program build run test bench lint fuzz windows-downloads package release \
  release-check reproducible deps clean configured

# Only the program: what the preset's compiler needs, and Wine or
# qemu-user to run it; no test framework, benchmark or installer tools.
program:
	@tools/install-deps.sh program:$(PRESET)
	@$(configure)
	@$(call quietly,build.log,cmake --build $(BUILD) --target ostrand)

build:
	@tools/install-deps.sh $(PRESET) $(DEPS)
	@$(configure)
	@$(call quietly,build.log,cmake --build $(BUILD) $(TARGETS))

# The program's status is make's: 0, or make's one line naming the failed
# step after the program's own report.
run: program
	@exec $(PROGRAM)

# A skip the processor's folder expects that was not needed is said too,
# why a processor qemu-user cannot run here was only built, and why a
# fault case was skipped: each once, though the frame's cases run again
# with each page size the processor's kernels use.
test: build
	@$(call quietly,test.log,ctest --preset $(CMAKE_PRESET)) && \
	  sed -n '/tests passed/,$$p' $(BUILD)/test.log && \
	  { grep -h -e '^expected skip not needed' -e '^not run: ' \
	    -e '^skipped: probe ' \
	    $(BUILD)/Testing/Temporary/LastTest.log | awk '!seen[$$0]++'; }

# The build folder configured, and its build.ninja made again where a
# CMakeLists.txt changed since (ninja asks CMake then, as a build would).
configured:
	@$(configure)
	@$(call quietly,configure.log,ninja -C $(BUILD) build.ninja)

bench: DEPS := bench
bench: build
	@bench/run.sh
	@echo
	@echo "Debian's Google Benchmark library is itself built without NDEBUG," \
	  "so it warns that it was built as DEBUG; the code measured is optimised."
	@./$(BUILD)/bench/literal_bench

# clang-format, clang-tidy (with clang's static analyzer for the program's
# own sources) and cppcheck over every tracked source, shellcheck over every
# tracked shell script, sourced ones too (a command whose failing status
# another hides included), reuse lint for every file's licence and copyright; quiet when
# clean. The builds whose compile commands it reads are configured only
# where they are not, or are out of date. .reuse/dep5 is debian/copyright
# itself, which every reuse reads; reuse 5 warns on standard error that it
# is deprecated in favour of REUSE.toml, which Debian 12's reuse cannot
# read, so reuse's standard error is shown only when it finds something.
lint:
	@tools/install-deps.sh lint
	@git ls-files '*.cc' '*.h' '*.c' | xargs clang-format --dry-run -Werror
	@git ls-files -z | xargs -0 awk \
	  'FNR == 1 && /^(#!.*[\/ ](ba)?sh( |$$)|# shellcheck shell=)/ { print FILENAME } { nextfile }' | \
	  xargs shellcheck -x -o check-extra-masked-returns
	@for preset in clang $(WINDOWS_PRESETS) $(CROSS_ARCHES); do \
	  $(MAKE) --no-print-directory PRESET=$$preset configured || exit 1; done
	@tools/analyse.sh
	@reuse lint --quiet 2>/dev/null || reuse lint

FUZZ_SECONDS ?= 60
fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz \
	  TARGETS="--target integer_get_fuzz dialogue_fuzz" build
	@fuzz/run.sh $(FUZZ_SECONDS)

# The Windows zips and installers, in build/windows and build/windows32.
windows-downloads:
	@tools/install-deps.sh windows-downloads
	@for preset in $(WINDOWS_PRESETS); do tools/windows-downloads.sh $$preset; done

# The Debian packages, built by dpkg-buildpackage for this machine and
# cross-built for every other architecture linked statically (a program
# linked dynamically needs the processor's own C library packages), or for
# ARCH alone; checked.
ARCH ?= $(shell tools/arch find static yes)
package:
	@tools/install-deps.sh $(addprefix package:,$(ARCH))
	@tools/packages.sh $(ARCH)

# The release is made, checked and made again in a root of Debian's current
# stable (tools/debian-root.sh; OSTRAND_SUITE names another suite), made
# from the archive alone whatever Debian this machine runs, with the
# compilers and libraries of that Debian; build/release is then the root's.
ifeq ($(OSTRAND_IN_ROOT),)
release release-check reproducible:
	@tools/debian-root.sh make --no-print-directory $@
	@rm -rf build/release && \
	  ln -s debian/$${OSTRAND_SUITE:-stable}/build/release build/release
else
# The release: the packages of every architecture that ships, checked, the
# Windows zips and installers, an archive of the program per Linux
# processor, checksums, release notes and the bill of materials, in one
# folder; then that folder checked as a user takes it.
release:
	@tools/install-deps.sh release
	@tools/release.sh
	@tests/release_test.sh

release-check:
	@tools/install-deps.sh release-check
	@tests/release_test.sh

# The release's recipe run again by reprotest, varied (the source, the
# zips and installers, this machine's processor and one cross-built),
# and compared with what make release made from the same commit (or built
# twice when there is none).
reproducible:
	@tools/install-deps.sh reproducible
	@tools/reproducible.sh
endif

# Installs what any command needs from Debian's packages (as root); CI
# runs it first.
deps:
	@tools/install-deps.sh all

clean:
	rm -rf build
