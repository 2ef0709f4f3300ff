/*
 * Reads its three answers straight out of a skill record's fields on each call; nothing is stored,
 * and an id other than the two mapped ones comes back unchanged.
 */
#include "battle/logic/skill_links.h"

namespace sorvane::battle::logic {

std::int32_t base_skill_id(const data::skill_record_t& skill) {
  const std::int32_t id = skill.at<std::int32_t>(16);
  return id == 0x220000F6 || id == 0x220000F7 ? 0x220000F0 : id;
}

bool has_linked_skill(const data::skill_record_t& skill) { return skill.at<std::int32_t>(16) != 0; }

bool skill_ai_flag(const data::skill_record_t& skill) {
  return (skill.at<std::uint8_t>(80) & 0x80u) != 0 || (skill.at<std::uint8_t>(76) & 0x40u) != 0;
}

}  // namespace sorvane::battle::logic
