// Colours from script and table numbers.
#pragma once

#include <cstdint>

namespace menu2 {

// alpha << 24 | red << 16 | green << 8 | blue; a part outside 0..255 (negatives too) becomes 255.
std::uint32_t PackColor(int red, int green, int blue, int alpha);

}  // namespace menu2
