# Build settings of the POSIX platform. The shipped program is a static
# position-independent executable: no dynamic loader, no shared libstdc++ to
# relocate at start-up, and still loaded at a random address. Where the
# processor's linker can, its relocations are packed (RELR), so that
# relocating itself costs little. Every object gets the processor's
# control-flow and stack-clash protection.
set(OSTRAND_STATIC_LINK -static-pie)
if(OSTRAND_RELR STREQUAL "relr")
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()
add_compile_options(${OSTRAND_CONTROL_FLOW_FLAGS} ${OSTRAND_STACK_CLASH_FLAGS})
