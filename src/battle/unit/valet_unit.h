// A valet: a companion whose level, experience, HP and conditions belong to the game data and
// outlive the battle; the unit reads and writes them through. It walks in the party chain.
#pragma once

#include "battle/unit/npc_unit.h"
#include "battle/unit/party_chain.h"

namespace sorvane::battle::unit {

class valet_unit_t : public npc_unit_t, public has_unit_chain_t {
 public:
  explicit valet_unit_t(const unit_make_t& make);
  ~valet_unit_t() override;

  void save(vdl::writer_t& record) const override;
  void sync_actor() override;
  int level() const override;
  int best_level() const override;
  int max_level() const override;
  level_result_t set_level(int level) override;
  level_result_t add_exp(int amount) override;
  int normalize_level(int mode) override;
  double hp() const override;
  bool set_hp_capped(double value, bool raise, double) override { return set_hp(value, raise); }
  bool set_hp(double value, bool raise) override;
  move_rate_t move_rate() override;
  stats4_t param_bonus(const stats4_t&) override { return {}; }
  void add_param_bonus(stats4_t&, const stats4_t&) override {}
  bool set_record(data::unit_record_t record, bool flag) override;
  const data::passive_index_t& passives() override { return npc_passives(passive_holder_, true); }
  data::unit_conditions_t& passive_table() override;
  const data::unit_conditions_t& conditions() const override;
  void invalidate() override;
  int display_level() const override { return current_level(); }
  const std::int32_t* valet_entry() const override;

  std::shared_ptr<unit_t> chain_ahead() override;
  std::shared_ptr<unit_t> chain_behind(bool alive_only) override;
  chain_t chain_list() override;

  std::int32_t valet_id = 0;
  std::int32_t valet = -1;  // place in the party order
  bool registered = false;
  bool fallen = false;

 private:
  // Hands the valet's state back to the game data: a fallen valet leaves the active set and is whole
  // again for the next battle.
  void valet_refresh();

  data::passive_index_ptr passive_holder_;
  std::int32_t move_rate_cache_ = 0;
};

}  // namespace sorvane::battle::unit
