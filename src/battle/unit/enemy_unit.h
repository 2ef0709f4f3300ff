// An enemy: all its state stays in the battle, in its level record (level, HP, conditions, the items
// and money it carries, a record override), saved under "npc" as a small document of its own and
// decoded lazily, the first time the enemy is asked for it.
#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "battle/unit/npc_unit.h"
#include "data/record_view.h"
#include "data/state/item.h"

namespace sorvane::battle::unit {

struct enemy_level_record_t {
  std::int32_t level = 1;
  std::int32_t best_level = 1;
  std::int32_t exp = 0;
  std::int32_t base_level = 0;
  double hp = std::numeric_limits<double>::max();
  data::unit_conditions_t conditions;
  std::deque<data::item_t> items;
  std::int32_t money = 0;
  bool has_money = false;
  std::int32_t override_id = 0;
};

// The "npc" document of a level record, and the record read back from one (over a reset record).
std::vector<std::uint8_t> encode_npc(const enemy_level_record_t& record);
void decode_npc(enemy_level_record_t& record, const std::vector<std::uint8_t>& bytes);

class enemy_unit_t : public npc_unit_t {
 public:
  explicit enemy_unit_t(const unit_make_t& make);

  void save(vdl::writer_t& record) const override;
  int level() const override { return level_record().level; }
  int best_level() const override { return level_record().best_level; }
  int max_level() const override { return 32767; }
  level_result_t set_level(int level) override;
  level_result_t add_exp(int) override { return {}; }
  int normalize_level(int) override { return 0; }
  double hp() const override { return level_record().hp; }
  double max_hp() const override;
  double base_max_hp() const override;
  bool set_hp_capped(double value, bool raise, double cap) override;
  bool set_hp(double value, bool raise) override { return set_hp_capped(value, raise, max_hp()); }
  bool is_dying() const override;
  move_rate_t move_rate() override;
  stats4_t param_bonus(const stats4_t&) override { return {}; }
  void add_param_bonus(stats4_t&, const stats4_t&) override {}
  bool set_record(data::unit_record_t record, bool flag) override;
  // Condition 0x24000019 counts as record flag 2.
  bool record_flag_2() const override { return unit_t::record_flag_2() || has_condition(0x24000019); }
  bool record_flag_2_strict() const override { return unit_t::record_flag_2_strict() || has_condition(0x24000019); }
  bool has_condition_19() const override;
  const data::passive_index_t& passives() override { return npc_passives(passive_holder_, false); }
  data::unit_conditions_t& passive_table() override;
  const data::unit_conditions_t& conditions() const override { return level_record().conditions; }
  void invalidate() override;
  void reseed() override;

  // The level record, decoded on first use. Its decoding and every hand-out of it for writing grow the
  // passives serial: the enemy's conditions change only there, and its passive index only with an
  // invalidation, which forgets what was kept.
  const enemy_level_record_t& level_record() const {
    if (!decoded_) decode_level_record();
    return record_data_;
  }
  enemy_level_record_t& mutable_level_record();
  // A copy of the level record's queue of carried item holders, oldest first.
  std::deque<data::item_t> copy_record_queue() const { return level_record().items; }

  // Carried items and money.
  void carry_item(const data::item_t& item);
  bool any_carried_item(const std::function<bool(const data::item_t&)>& predicate) const;
  data::item_t take_carried_item(const std::function<bool(const data::item_t&)>& predicate);
  std::vector<data::item_t> take_carried_items();
  // The money the enemy carries: the held money, or, when none is held, what an effect record of
  // type 62 ("money") would give at the enemy's level by its count rule; otherwise 0.
  std::int32_t carried_money(const data::record_view_t& effect) const;
  std::int32_t add_carried_money(std::int32_t amount);
  // Removes at most the count rule's amount of a type-62 effect record; returns the decrease.
  std::int32_t lose_carried_money(const data::record_view_t& effect, std::int32_t amount);
  std::int32_t take_carried_money();

 private:
  // The threshold of the dying rule at the enemy's level.
  double dying_threshold() const;
  // Decodes the saved level record on its first use.
  void decode_level_record() const;

  mutable enemy_level_record_t record_data_;
  mutable bool decoded_ = false;
  mutable std::vector<std::uint8_t> bytes_;
  mutable bool bytes_valid_ = false;
  data::passive_index_ptr passive_holder_;
  std::int32_t move_rate_cache_ = 0;
};

}  // namespace sorvane::battle::unit
