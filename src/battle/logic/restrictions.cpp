/*
 * Decides whether a unit may act at all, whether it may use a given skill record, and whether the
 * party can pay for it. The checks build on one another: restriction_code reads the unit's state,
 * acts_freely adds the masks of the kind-25 passives, skill_allowed adds the flag bytes of the
 * record, and the can_use functions add the price. A later stage runs only once the earlier one
 * has passed. No answer is kept here, so each call asks the unit anew.
 */
#include "battle/logic/restrictions.h"

#include <cmath>

#include "battle/logic/placement.h"
#include "battle/logic/rule_predicates.h"
#include "battle/system/system.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

std::uint8_t skill_byte(const data::skill_record_t& skill, int offset) { return skill.at<std::uint8_t>(offset); }

// Whether some bit of the two-byte mask {bits 3 to 5 (with_bit1: also bit 1), bits 0 to 3} stays
// once every restricting passive cleared its bits.
bool mask_remains(unit::unit_t& unit, bool with_bit1) {
  std::uint8_t mask[2] = {static_cast<std::uint8_t>(with_bit1 ? 0x3A : 0x38), 0x0F};
  // The returned bool is ignored because the predicate always gives false, which keeps the walk
  // going so that the clears add up. One passive with 0x18 and another with 0x20 together clear
  // 0x38.
  unit.any_passive(25, clear_target_mask(mask, with_bit1));
  return mask[0] != 0 || mask[1] != 0;
}

// Item uses a restriction word bars by its bits 0x200, 0x400 and 0x800, each for one item family.
bool barred_item(std::uint16_t w, const data::skill_record_t& skill) {
  // Both cheap bit tests come before the record lookup, so the table is searched only when the
  // word bars some item family and the skill carries bit 2 of byte 81.
  if ((skill_byte(skill, 81) & 0x04u) == 0 || (w & 0x0E00u) == 0) return false;
  const data::unit_record_t item = data::find_unit_record(skill.id());
  if (!item) return false;
  return ((w & 0x200u) != 0 && item.is_item_21000060()) || ((w & 0x400u) != 0 && item.is_item_21000061()) ||
         ((w & 0x800u) != 0 && item.is_item_21000063());
}

}  // namespace

int restriction_code(unit::unit_t& unit) {
  if (unit.record_flag_2_strict()) return 1;
  if (!unit.has_passive(54)) return 0;
  const bool four = unit.has_condition(0x24000004);
  const bool two = unit.has_condition(0x24000002);
  if (!four && !two) return 2;
  if (four && !two) return 3;
  if (!four) return 4;
  return 5;
}

bool can_use_skills(unit::unit_t& unit) {
  if (unit.record_flag_2()) return false;
  if (restriction_code(unit) != 0) return false;
  if (unit.has_passive(25) && unit.any_passive(25, ai_flag_set())) return false;
  return !in_hug(unit);
}

bool acts_freely(unit::unit_t& unit) {
  if (restriction_code(unit) != 0) return false;
  if (!unit.has_passive(25)) return true;
  // Bit 1 is left out of this mask but counts in passive25_target. Passives that clear 0x38 and
  // 0x0F but not 0x02 therefore give false here, while passive25_target still returns 0.
  return mask_remains(unit, false);
}

int passive25_target(unit::unit_t& unit) {
  const int code = restriction_code(unit);
  if (code != 0) return code;
  if (!unit.has_passive(25)) return 0;
  return mask_remains(unit, true) ? 0 : 6;
}

bool unit_passive25_ok(unit::unit_t& unit) {
  if (!unit.has_passive(25)) return true;
  return !unit.any_passive(25, byte17_bit0_set());
}

std::uint16_t restriction_word(unit::unit_t& unit) {
  std::int32_t flags = 0;
  unit.any_passive(25, or_flags(flags));
  return static_cast<std::uint16_t>(flags);
}

bool skill_allowed(unit::unit_t& unit, const data::skill_record_t& skill) {
  if (!acts_freely(unit)) return false;
  const std::uint8_t b80 = skill_byte(skill, 80);
  const std::uint8_t b81 = skill_byte(skill, 81);
  if (unit.has_passive(25)) {
    const std::uint16_t w = restriction_word(unit);
    if (w != 0) {
      if (((w & 0x08u) != 0 && (b80 & 0x80u) != 0) || ((w & 0x10u) != 0 && (b81 & 0x01u) != 0) ||
          ((w & 0x20u) != 0 && (b81 & 0x08u) != 0))
        return false;
      if (barred_item(w, skill)) return false;
      if ((w & 0x80u) != 0 && skill.is_special_kind()) return false;
      if ((w & 0x100u) != 0 && skill.kind() == 1) return false;
    }
  }
  const bool passive40 = unit.has_passive(40);
  // Passive 40 works both ways: bit 7 of byte 81 demands it, and bit 0 of byte 82 forbids it.
  if ((b81 & 0x80u) != 0 && !passive40) return false;
  if ((skill_byte(skill, 82) & 0x01u) != 0 && passive40) return false;
  if ((skill_byte(skill, 83) & 0x04u) != 0 && in_hug(unit)) return false;
  if ((skill_byte(skill, 78) & 0x40u) == 0) return true;
  const double max_hp = unit.max_hp();
  // Fractions are dropped on both sides, so 99.2 HP of a maximum of 99.8 counts as full.
  return std::trunc(unit.hp_capped(max_hp)) >= std::trunc(max_hp);
}

bool can_use_skill(unit::unit_t& unit, const data::skill_record_t& skill) {
  if (!skill_allowed(unit, skill)) return false;
  const system_t* battle = unit.owner();
  if (battle != nullptr && battle->difficulty && (battle->difficulty.at<std::uint8_t>(116) & 0x02u) != 0) return true;
  const std::int32_t mp = player_mp();
  // The cost byte is signed: 0x80 and above are negative costs.
  const std::int32_t raw = skill_byte(skill, 4);
  std::int32_t cost = raw < 0x80 ? raw : raw - 0x100;
  // With 30 MP the cost becomes 30 and passes; with 0 MP it becomes 1 and fails.
  if (cost == 127) cost = mp > 1 ? mp : 1;
  return mp >= cost;
}

bool can_use_with_dp(unit::unit_t& unit, const data::skill_record_t& skill) {
  if (!skill_allowed(unit, skill)) return false;
  const std::int16_t cost = skill.at<std::int16_t>(6);
  return cost == 0 || player_raw_dp() >= cost;
}

}  // namespace sorvane::battle::logic
