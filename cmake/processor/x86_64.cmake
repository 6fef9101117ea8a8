# x86-64, Linux and Windows: stack-clash protection, and control-flow
# protection (indirect branch tracking and the shadow stack) compiled into
# every object, where an ELF object shows it as this property note. Its ELF
# linker packs relative relocations (RELR).
add_compile_options(-fstack-clash-protection -fcf-protection=full)
set(OSTRAND_CONTROL_FLOW_NOTE "x86 feature: IBT, SHSTK")
set(OSTRAND_RELR relr)
