// The ids of the objects a battle makes and the encoded kotodama ids.
#pragma once

#include <cstdint>

namespace sorvane::battle {

// Top bytes of the id families.
inline constexpr std::uint32_t battle_object_family = 0x20000000u;
inline constexpr std::uint32_t kotodama_family = 0x08000000u;

// The id of the object made with this serial: 0x20000000 OR (serial AND 0xFFFFFF).
constexpr std::int32_t object_id_of(std::int32_t serial) {
  return static_cast<std::int32_t>(battle_object_family | (static_cast<std::uint32_t>(serial) & 0xFFFFFFu));
}

// 0 when value or group is 0; else with v = (value AND 0xFFFFFF) rounded down to a multiple of 10,
// 0 when both v and (group AND 15) are 0, otherwise 0x08000000 OR (group AND 15) << 20 OR v.
constexpr std::int32_t kotodama_id(std::int32_t value, std::int32_t group) {
  if (value == 0 || group == 0) return 0;
  const std::uint32_t v = (static_cast<std::uint32_t>(value) & 0xFFFFFFu) / 10u * 10u;
  const std::uint32_t g = static_cast<std::uint32_t>(group) & 15u;
  if (v == 0 && g == 0) return 0;
  return static_cast<std::int32_t>(kotodama_family | (g << 20) | v);
}

}  // namespace sorvane::battle
