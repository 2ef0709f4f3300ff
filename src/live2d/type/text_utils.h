// Small text helpers of the runtime: a prefix test and the decimal number of the motion files, and
// the formatted LDString of the model data reader's error texts.
#pragma once

#include "live2d/type/ld_string.h"

namespace live2d {

// True when every character of `prefix` matches the start of `text`.
bool starts_with(const char* text, const char* prefix);

// An optional '-', digits, optionally '.' and digits, from `start` within `length` bytes; `end` is
// the index after the number, or −1 (and the result 0) when nothing was read.
float parseMotionNumber(const char* text, int length, int start, int* end);

// printf-style text into a new LDString (from the global memory).
LDString format_ld_string(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace live2d
