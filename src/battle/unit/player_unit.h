// The player's unit. Its level, HP, conditions and party resources live in the game data (the
// player's level record and the status record) and are read and written through on every use.
#pragma once

#include <set>

#include "battle/unit/party_chain.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::unit {

class player_unit_t : public unit_t, public has_unit_chain_t {
 public:
  explicit player_unit_t(const unit_make_t& make);

  int level() const override;
  int best_level() const override;
  int max_level() const override;
  level_result_t set_level(int) override { return {}; }
  level_result_t add_exp(int amount) override;
  int normalize_level(int mode) override;
  // The element of the weapon the player's character wears, else its record's.
  std::int32_t attack_element() const override;
  data::unit_record_t shown_race_record() const override;
  double hp() const override;
  bool set_hp_capped(double value, bool raise, double) override { return set_hp(value, raise); }
  bool set_hp(double value, bool raise) override;
  void basic_attack_of(basic_attack_t& out, std::int32_t& skill_id) override;
  bool player_flag() override;
  move_rate_t move_rate() override;
  stats4_t param_bonus(const stats4_t& values) override;
  void add_param_bonus(stats4_t& dst, const stats4_t& values) override;
  const data::passive_index_t& passives() override;
  data::unit_conditions_t& passive_table() override;
  void list_ids(std::vector<std::int32_t>& out) override;
  const data::unit_conditions_t& conditions() const override;
  void invalidate() override;
  void sync_actor() override;

  // The player's marker bits: OR of vA of the passive-16 entries, kept in the status.
  std::int32_t passive16_mask();
  // Sets the level as the developer console does.
  level_result_t set_player_level(int level);

  std::shared_ptr<unit_t> chain_ahead() override { return nullptr; }
  std::shared_ptr<unit_t> chain_behind(bool alive_only) override;
  chain_t chain_list() override;

  // Emptied by the rules engine at the start of each player step.
  std::set<std::int32_t> step_ids;
  bool deviltry_built = false;
  std::vector<data::skill_record_t> deviltry;

 private:
  // The weapon attack kept in the status, decided on first need.
  std::int32_t weapon_attack();

  struct bonus_cache_t {
    bool valid = false;
    std::uint64_t generation = 0;
    stats4_t inputs{};
    stats4_t bonus{};
  } bonus_cache_;
};

}  // namespace sorvane::battle::unit
