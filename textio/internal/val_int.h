// val_int: conversion of a loaded literal to a signed 32-bit integer.
#ifndef OSTRAND_TEXTIO_INTERNAL_VAL_INT_H_
#define OSTRAND_TEXTIO_INTERNAL_VAL_INT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrand::integer_text_io::internal {

// Given `pos` at the start of a literal, returns its sign: true for "-";
// moves `pos` to the first digit. Raises CONSTRAINT_ERROR when nothing is
// there, the sign is last, or no decimal digit follows.
bool scan_sign(std::string_view text, std::size_t& pos);

// Converts the literal at `pos`, moving `pos` past the characters used;
// raises CONSTRAINT_ERROR when it is malformed or outside -2147483648 to
// 2147483647.
std::int32_t scan_integer(std::string_view text, std::size_t& pos);

}  // namespace ostrand::integer_text_io::internal

#endif  // OSTRAND_TEXTIO_INTERNAL_VAL_INT_H_
