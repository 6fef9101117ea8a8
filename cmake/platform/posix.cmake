# Build settings of the POSIX platform. The shipped program is linked
# statically: no dynamic loader, no shared libstdc++ to relocate at
# start-up. Where the processor's C library can, it is a static
# position-independent executable, still loaded at a random address, and
# where its linker can, its relocations are packed (RELR), so that
# relocating itself costs little. Both are asked of the toolchain, which
# gains them with its releases. Every object gets the processor's
# control-flow and stack-clash protection and is built for the binary
# interface Debian builds the processor's programs for.

# The C library and runtimes the program is compiled against and linked
# with (in a cross build, the archive's packages of the processor where
# they are installed), and the flags that choose them.
arch_runtime(${OSTRAND_ARCH})
separate_arguments(runtime_flags UNIX_COMMAND "${OSTRAND_RUNTIME_FLAGS}")

# A static PIE where the C library has its start file (rcrt1.o, as the
# compiler finds it with those flags: it names a file it does not find
# without a folder).
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} ${runtime_flags} -print-file-name=rcrt1.o
  OUTPUT_VARIABLE start_file OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
if(IS_ABSOLUTE "${start_file}")
  set(OSTRAND_STATIC_LINK -static-pie)
  # Packed where the linker packs them: a small static PIE linked with
  # -z pack-relative-relocs has a RELR table then (a linker that cannot
  # ignores the option, or says so).
  set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/relr)
  file(WRITE ${probe}.c "int x;\nint *p = &x;\nint main(void) { return *p; }\n")
  execute_process(
    COMMAND ${CMAKE_C_COMPILER} ${runtime_flags} -static-pie
            -Wl,-z,pack-relative-relocs ${probe}.c -o ${probe}
    RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
  set(dynamic "")
  if(linked EQUAL 0)
    execute_process(COMMAND ${CMAKE_READELF} -d ${probe}
                    OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  endif()
  if(dynamic MATCHES "\\(RELR\\)")
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
else()
  set(OSTRAND_STATIC_LINK -static)
  # Loaded at a fixed address, the program's code is compiled for one, and
  # every program of the build is linked at one (the fuzz targets' replays,
  # linked dynamically, too): position-independent code (which -fhardened
  # asks for) gains it nothing, and hppa's static link does not survive it
  # (its test programs fault at start-up).
  if(OSTRAND_STATIC)
    add_compile_options(-fno-PIE)
    add_link_options(-no-pie)
  endif()
endif()
# How the program is linked, for debian/rules to give lintian the
# override of its kind: static-pie or static.
string(REGEX REPLACE "^-" "" link_kind "${OSTRAND_STATIC_LINK}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/static-link
     CONTENT "${link_kind}\n")

separate_arguments(arch_flags UNIX_COMMAND
  "${arch_control_flow_flags} ${arch_stack_clash_flags} ${arch_abi_flags}")
list(APPEND OSTRAND_HARDENING ${arch_flags})
