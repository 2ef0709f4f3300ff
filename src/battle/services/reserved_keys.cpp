/*
 * Keeps the reserved key codes in one sorted list and looks codes up in it.
 */
#include "battle/services/reserved_keys.h"

#include <algorithm>
#include <array>

namespace sorvane::battle {

const std::vector<std::uint8_t>& reserved_keys() {
  static const std::vector<std::uint8_t> keys = [] {
    // The stated size must match the entries: one too many does not compile, while one too few
    // would be filled up with 0 and make code 0 reserved.
    constexpr std::array<std::uint8_t, 45> table = {
        1,                                                // Escape
        56,                                               // left Alt
        58,                                               // Caps Lock
        59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  // F1 to F10
        87,  88,                                          // F11, F12
        100, 101, 102,                                    // F13 to F15
        148, 153, 160, 161, 162, 164, 174, 176, 178,
        183,       // SysRq
        184,       // right Alt
        197,       // Pause
        219, 220,  // Windows keys
        221,       // Applications
        222, 223, 227, 229, 230, 231, 232, 233, 234, 235, 236, 237,
    };
    std::vector<std::uint8_t> sorted(table.begin(), table.end());
    // The binary search in is_reserved_key needs ascending order, so the table may be written in
    // another.
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  return keys;
}

bool is_reserved_key(int code) {
  // Must come before the cast to eight bits, where 257 would turn into 1 and be taken for Escape.
  if (code < 0 || code > 255) return false;
  const auto& keys = reserved_keys();
  return std::binary_search(keys.begin(), keys.end(), static_cast<std::uint8_t>(code));
}

}  // namespace sorvane::battle
