# x86-64: a static PIE whose ELF linker packs relative relocations (RELR);
# control-flow protection (indirect branch tracking and the shadow stack),
# which an ELF object shows as this property note; stack-clash protection.
set(OSTRAND_STATIC_PIE ON)
set(OSTRAND_RELR ON)
set(OSTRAND_CONTROL_FLOW_FLAGS -fcf-protection=full)
set(OSTRAND_CONTROL_FLOW_NOTE "x86 feature: IBT, SHSTK")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
