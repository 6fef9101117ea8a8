// x86's flags register, the bits of it that the fault handler
// (alignment_check.cc) and the frame probe (probe.cc) change; they lie at
// the same places at both widths, 64 and 32 bits.
#ifndef OSTRAND_ARCH_AMD64_FLAGS_H_
#define OSTRAND_ARCH_AMD64_FLAGS_H_

namespace ostrand::x86 {

inline constexpr unsigned trap_flag = 1U << 8;
inline constexpr unsigned alignment_check_flag = 1U << 18;

}  // namespace ostrand::x86

#endif  // OSTRAND_ARCH_AMD64_FLAGS_H_
