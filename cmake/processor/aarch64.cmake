# 64-bit ARM: a static PIE (this Debian's linker cannot pack its relative
# relocations yet); branch protection (branch target identification and
# return-address signing), which an object shows as this property note;
# stack-clash protection.
set(OSTRAND_STATIC_PIE ON)
set(OSTRAND_RELR OFF)
set(OSTRAND_CONTROL_FLOW_FLAGS -mbranch-protection=standard)
set(OSTRAND_CONTROL_FLOW_NOTE "AArch64 feature: BTI, PAC")
set(OSTRAND_STACK_CLASH_FLAGS -fstack-clash-protection)
