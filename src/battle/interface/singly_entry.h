// A btSingly entry as the range effects and the auras read it: one effect placed on a unit or a
// cell, with how high it stands, how large it is and how loud it may be. Unset values are NaN.
#pragma once

#include <cstdint>
#include <optional>

namespace sorvane::Interface {

struct singly_entry_t {
  static constexpr std::size_t size = 32;
  static constexpr std::uint8_t silent = 0x01;
  static constexpr std::uint8_t half_volume = 0x02;

  std::int32_t key = 0;
  std::int32_t effect = 0;  // 0x10000: the bomb-removal flash instead of an effect
  float height = 0.0f;
  float scale = 0.0f;
  float height_factor = 0.0f;  // wins over height
  float scale_factor = 0.0f;   // wins over scale
  float eye_offset = 0.0f;     // added to the figure's own pull toward the eye (auras)
  std::uint8_t sound_flags = 0;
};

// The entry of the key in the btSingly table (loaded on first use), or none.
std::optional<singly_entry_t> find_singly_entry(std::int32_t key);

}  // namespace sorvane::Interface
