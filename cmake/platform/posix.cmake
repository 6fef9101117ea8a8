# Build settings of the POSIX platform. The shipped program is linked
# statically: no dynamic loader, no shared libstdc++ to relocate at
# start-up. Where the processor's C library can, it is a static
# position-independent executable, still loaded at a random address, and
# where its linker can, its relocations are packed (RELR), so that
# relocating itself costs little. Every object gets the processor's
# control-flow and stack-clash protection and is built for the binary
# interface Debian builds the processor's programs for.
if(arch_static_pie STREQUAL yes)
  set(OSTRAND_STATIC_LINK -static-pie)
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
if(arch_relr STREQUAL yes)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
separate_arguments(arch_flags UNIX_COMMAND
  "${arch_control_flow_flags} ${arch_stack_clash_flags} ${arch_abi_flags}")
list(APPEND OSTRAND_HARDENING ${arch_flags})
# The C library and runtimes the program is compiled against and linked
# with: in a cross build, those its folder names (runtime).
arch_runtime(${OSTRAND_ARCH})
