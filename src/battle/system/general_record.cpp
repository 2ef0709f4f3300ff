/*
 * Rebuilds the combined word from zero, so a bit that has left its last source also leaves
 * words[0].
 */
#include "battle/system/general_record.h"

namespace sorvane::battle {

void general_record_t::recombine() {
  std::uint32_t bits = 0;
  for (std::size_t i = 1; i < words.size(); ++i) bits |= static_cast<std::uint32_t>(words[i]);
  for (const auto& [id, marker_bits] : gacnd) bits |= marker_bits;
  words[0] = static_cast<std::int32_t>(bits);
}

}  // namespace sorvane::battle
