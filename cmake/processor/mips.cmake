# MIPS, 32 and 64 bits, little-endian (mipsel, mips64el): this Debian's C
# library has no start file for a static PIE here (rcrt1.o), so the
# program is static and not position-independent; no control-flow
# protection exists for it, and the compiler has no stack-clash protection
# for its function prologues.
set(OSTRAND_STATIC_PIE OFF)
set(OSTRAND_RELR OFF)
set(OSTRAND_CONTROL_FLOW_FLAGS)
set(OSTRAND_CONTROL_FLOW_NOTE -)
set(OSTRAND_STACK_CLASH_FLAGS)
