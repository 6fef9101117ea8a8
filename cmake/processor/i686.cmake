# 32-bit x86: as x86-64, a static PIE with packed relative relocations,
# control-flow protection shown as the same property note, stack-clash
# protection.
set(OSTRAND_STATIC_PIE ON)
set(OSTRAND_RELR ON)
set(OSTRAND_CONTROL_FLOW_FLAGS -fcf-protection=full)
set(OSTRAND_CONTROL_FLOW_NOTE "x86 feature: IBT, SHSTK")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
