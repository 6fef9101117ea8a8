# 64-bit ARM: stack-clash protection, and branch protection (branch target
# identification and return-address signing) compiled into every object,
# which shows it as this property note. This Debian's linker cannot pack its
# relative relocations yet.
add_compile_options(-fstack-clash-protection -mbranch-protection=standard)
set(OSTRAND_CONTROL_FLOW_NOTE "AArch64 feature: BTI, PAC")
set(OSTRAND_RELR -)
