# 32-bit x86: as x86-64, a static PIE with packed relative relocations,
# control-flow protection shown as the same property note, stack-clash
# protection.
set(OSTRAND_STATIC_PIE ON)
set(OSTRAND_RELR ON)
set(OSTRAND_CONTROL_FLOW_FLAGS -fcf-protection=full)
set(OSTRAND_CONTROL_FLOW_NOTE "x86 feature: IBT, SHSTK")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
# The fault handler's signal context: frame/fault_context_i686.cc.
set(OSTRAND_CONTEXT_CODE i686)
# The frame probe's faults: tests/probe_processor_i686.cc.
set(OSTRAND_PROBE_CODE i686)
