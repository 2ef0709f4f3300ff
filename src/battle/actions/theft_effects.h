// The effects that move possessions between the party and the enemies, or an enemy into the party:
// stealing one item (type 37), taking money (type 62) and capturing a weakened enemy as a valet
// (type 11); with the steal weights by object group, the groups of items made from nothing, the
// capture key and roll, and the AI's checks of stealing and taking. The side of the target decides
// the direction: a target of the party is robbed by an enemy, an enemy by the party.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"
#include "data/state/item.h"

namespace sorvane::battle::logic {

// The weight by which a belonging of an object group is stolen; groups not listed weigh 0.
const std::map<std::int32_t, double>& steal_group_weights();
// The groups an item made from nothing is drawn from, uniformly (repeats weigh double).
extern const std::array<std::int32_t, 13> steal_random_groups;
// The only group a restricted thief (its record's byte 72 bit 1) steals.
inline constexpr std::int32_t restricted_steal_group = 0x21000060;

// What capturing a unit turns it into: the valet kind, the btCapture row and the kind's btUnit row.
struct capture_key_t {
  std::int32_t kind = 0;
  const std::uint8_t* capture = nullptr;  // 24 bytes: key, valet kind, -, limit n, first, last chance
  data::unit_record_t record;
};
capture_key_t capture_key(const unit::unit_t& target);
// The btCapture row of the enemy's record, or null.
const std::uint8_t* find_capture_record(const data::unit_record_t& record);

// Type 37.
class steal_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  // Hands the item to the thief (the user): the party's belongings when they accept it, or the
  // enemy's possessions; the line names the item. False when refused.
  bool give_item(target_t& target, const data::item_t& item, std::int32_t message);

 private:
  bool steal_from_party(act::subject_t& subject, target_t& target);
  bool steal_from_enemy(target_t& target);
};

// Type 62.
class take_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  // Adds the amount to the thief's money (the party's up to its cap, or the enemy's); false when
  // nothing was added.
  bool give_money(act::subject_t& subject, std::int32_t amount);
};

// Type 11.
class capture_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  // The roll once per target: -2 not dying, 0 captured, 1 escaped (counts the attempt).
  std::int32_t roll(const target_t& target, const capture_key_t& key);

 private:
  std::int32_t memo(target_t& target);
};

// The AI's checks (earlier: the answer code the candidate had before this effect).
check_result check_steal(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record, std::int32_t earlier);
check_result check_take(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record, std::int32_t earlier);

}  // namespace sorvane::battle::logic
