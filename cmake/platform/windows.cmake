# Build settings of the Windows platform. The program links statically: it
# needs no DLL beyond those of Windows itself. The linker leaves the time of
# the link out of the program's header, so that the same source gives the
# same bytes. Windows probes every large stack frame itself, and enforces no
# control-flow marks of an object of this compiler, so neither protection
# of the processor's folder applies (the compiler's stack-clash protection
# even fails on its unwind tables).
set(OSTRAND_STATIC_LINK -static)
add_link_options(-Wl,--no-insert-timestamp)
