# Build settings of the POSIX platform. The shipped program is linked
# statically: no dynamic loader, no shared libstdc++ to relocate at
# start-up. Where the processor's C library can, it is a static
# position-independent executable, still loaded at a random address, and
# where its linker can, its relocations are packed (RELR), so that
# relocating itself costs little. Every object gets the processor's
# control-flow and stack-clash protection.
if(OSTRAND_STATIC_PIE)
  set(OSTRAND_STATIC_LINK -static-pie)
else()
  set(OSTRAND_STATIC_LINK -static)
endif()
if(OSTRAND_RELR)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
add_compile_options(${OSTRAND_CONTROL_FLOW_FLAGS} ${OSTRAND_STACK_CLASH_FLAGS})
