# 64-bit ARM: branch protection (branch target identification and
# return-address signing), which an object shows as this property note; and
# stack-clash protection. This Debian's linker cannot pack its relative
# relocations yet.
set(OSTRAND_CONTROL_FLOW_FLAGS -mbranch-protection=standard)
set(OSTRAND_CONTROL_FLOW_NOTE "AArch64 feature: BTI, PAC")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
set(OSTRAND_RELR -)
