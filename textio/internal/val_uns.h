// val_uns: conversion of the unsigned part of a loaded literal.
#ifndef OSTRAND_TEXTIO_INTERNAL_VAL_UNS_H_
#define OSTRAND_TEXTIO_INTERNAL_VAL_UNS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrand::integer_text_io::internal {

// Given `pos` on a decimal digit, converts the digits, a based part and an
// exponent, moving `pos` past what it used; raises CONSTRAINT_ERROR when the
// value passes 4294967295, a base or digit is out of range, a based part is
// not closed, or an underscore has no digit after it.
std::uint32_t scan_raw_unsigned(std::string_view text, std::size_t& pos);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_VAL_UNS_H_
