# 32-bit ARM (armhf and armel): this Debian's C library has no start file for a
# static PIE here (rcrt1.o), so the program is static and not
# position-independent; no control-flow protection exists for it, and the
# compiler has no stack-clash protection for its function prologues.
set(OSTRAND_STATIC_PIE OFF)
set(OSTRAND_RELR OFF)
set(OSTRAND_CONTROL_FLOW_FLAGS)
set(OSTRAND_CONTROL_FLOW_NOTE -)
set(OSTRAND_STACK_CLASH_FLAGS)
# The frame probe's faults: tests/probe_processor_armhf.cc for armhf
# (ARMv7), probe_processor_armel.cc for armel (ARMv5TE).
if(CMAKE_LIBRARY_ARCHITECTURE MATCHES "gnueabihf$")
  set(OSTRAND_PROBE_CODE armhf)
else()
  set(OSTRAND_PROBE_CODE armel)
endif()
