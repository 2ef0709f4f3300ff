/*
 * Packs four colour parts into one ARGB word.
 */
#include "menu2/color/pack_color.h"

namespace menu2 {

std::uint32_t PackColor(int red, int green, int blue, int alpha) {
  // Cast to unsigned, -1 becomes 0xFFFFFFFF, so one comparison covers both ends.
  auto part = [](int v) { return static_cast<std::uint32_t>(v) > 255u ? 255u : static_cast<std::uint32_t>(v); };
  return part(alpha) << 24 | part(red) << 16 | part(green) << 8 | part(blue);
}

}  // namespace menu2
