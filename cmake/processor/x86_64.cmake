# x86-64: control-flow protection (indirect branch tracking and the shadow
# stack), which an ELF object shows as this property note; stack-clash
# protection; and an ELF linker that packs relative relocations (RELR).
set(OSTRAND_CONTROL_FLOW_FLAGS -fcf-protection=full)
set(OSTRAND_CONTROL_FLOW_NOTE "x86 feature: IBT, SHSTK")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
set(OSTRAND_RELR relr)
