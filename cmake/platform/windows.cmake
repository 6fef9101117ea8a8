# Build settings of the Windows platform. The program links statically: it
# needs no DLL beyond those of Windows itself. The linker leaves the time of
# the link out of the program's header, so that the same source gives the
# same bytes. Windows probes every large stack frame itself, and enforces no
# control-flow marks of an object of this compiler, so neither protection
# of the processor file applies (the compiler's stack-clash protection even
# fails on its unwind tables).
set(OSTRAND_STATIC_LINK -static)
add_link_options(-Wl,--no-insert-timestamp)
# What the linker marks the program with: its address randomised (a 64-bit
# program anywhere in its address space) and its data not executable.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(OSTRAND_PE_CHARACTERISTICS DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT)
else()
  set(OSTRAND_PE_CHARACTERISTICS DYNAMIC_BASE NX_COMPAT)
endif()
