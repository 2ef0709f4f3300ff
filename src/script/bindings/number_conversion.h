// The conversions of script numbers to integers. Every double has a defined result: the value is
// truncated toward zero and then saturated to the target range (a 32-bit word written in hex keeps
// its bits at an int position), and NaN gives 0.
#pragma once

#include <cstdint>

namespace sorvane::script {

// A number for an int position: truncated toward zero; a value from 2^31 up to 2^32 is a 32-bit word
// and gives its signed value (0x80000000 gives INT_MIN); anything else is clamped to the signed
// 32-bit range.
std::int32_t ToInt32(double number);
// A number for an unsigned position: truncated toward zero, clamped to the signed 64-bit range,
// then its low 32 bits (so -1 gives 4294967295).
std::uint32_t ToUInt32(double number);

}  // namespace sorvane::script
