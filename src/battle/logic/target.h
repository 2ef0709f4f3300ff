// The record an effect keeps for each unit it affects: the unit, its maximum HP when the record was
// made and its parameters; the hit memo that answers each target's hit question once per use; and
// the warp state that moves a unit for the length of a computation and back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/unit/unit.h"
#include "data/records.h"

namespace sorvane::battle::logic {

// The dodge marks a target carries through a use.
struct dodge_t {
  bool first = false;      // passive 36 against a class-0 attack
  bool second = false;     // the passive-105 roll
  bool condition = false;  // the target has passive 36
};

// Units a hit asks the rules to bring onto the floor: the records to spawn, a count, the scale of
// the new units and the passive row that asked.
struct spawn_spec_t {
  std::vector<data::unit_record_t> records;
  std::int32_t count = 0;
  double scale = 1.0;
  data::passive_record_t source;
};

// A fresh spawn record: no records, a count of 0 and the scale 1.
std::unique_ptr<spawn_spec_t> new_scale_record();

struct walk_plan_t;

class target_t {
 public:
  explicit target_t(std::shared_ptr<unit::unit_t> unit);
  static std::unique_ptr<target_t> make_for(std::shared_ptr<unit::unit_t> unit);
  static std::unique_ptr<target_t> make(const target_t& source) { return make_for(source.unit_); }

  unit::unit_t& unit() const { return *unit_; }
  const std::shared_ptr<unit::unit_t>& shared_unit() const { return unit_; }
  bool is_down() const { return unit_->hp() < 1.0; }
  double capped_hp() const { return unit_->hp_capped(max_hp_at_start_); }
  double max_hp_at_start() const { return max_hp_at_start_; }
  // Sets HP under the starting maximum; a change takes the unit's current maximum as the new one.
  void set_hp(double value);

  bool hit = false;  // the use hit the unit
  bool is_enemy = false;
  std::int32_t side = 0;  // 2 boss, 1 enemy side, 0 other
  unit::stats4_t params{};
  unit::stats4_t params_total{};
  unit::stats4_t params_bonus{};
  // Marks the effects of a use leave for the use's own steps on the target.
  dodge_t dodge;
  bool rebuild_passives = false;   // the unit's passive list is rebuilt after its step
  bool condition_changed = false;  // a condition changed: its pending stat changes apply
  // The unit's condition ids (sorted) as the stat changes last presented them: taken when the
  // record is made at the start of a use, so that the changes of the use are what differs from it.
  std::vector<std::int32_t> conditions_before;
  // Whether the unit's conditions differ from those last presented.
  bool stat_changes_pending() const { return unit_->condition_ids() != conditions_before; }
  bool holding = false;  // the use put its hold (0x24000007) on a unit
  // The lowest id of the counted conditions (kind flag 0x10) the use added, 0 for none, and how many.
  std::int32_t counted_condition = 0;
  std::int32_t counted = 0;

  // Whether the unit stands on a kind-5 trap (its area one cell that holds one), remembered for
  // the position it was worked out at and worked out again once the unit has moved.
  bool stands_on_trap5();

  // What the hits of a use leave on the target.
  double total = 0.0;                  // damage dealt to it during the use
  std::vector<std::string> log_lines;  // texts queued for it, flushed as log sub-orders
  std::shared_ptr<bool> last_damage_line;
  data::unit_record_t transform_record;      // passive 81: the record it turns into
  std::shared_ptr<spawn_spec_t> split_spec;  // passive 49
  std::shared_ptr<spawn_spec_t> call_spec;   // passive 48
  bool stole_item = false;                   // the unit stole an item during the use
  bool took_money = false;                   // the unit took money during the use
  bool step_request = false;                 // the unit asks for an extra step after the use
  // The walk a use planned for the unit (the walk effect), replacing an earlier one.
  std::shared_ptr<walk_plan_t> walk_plan;

 private:
  std::shared_ptr<unit::unit_t> unit_;
  double max_hp_at_start_ = 0.0;
  std::optional<std::pair<stratum::cell_rect_t, bool>> trap5_;
};

// A target record for each unit, in order, appended to `out`.
void make_targets(const std::vector<std::shared_ptr<unit::unit_t>>& units, std::vector<std::unique_ptr<target_t>>& out);

// The hit mix-in of the effect classes and its memo: a target's result, once known, answers every
// later question about it during the same use. A precheck that decides is returned without being
// stored.
class has_is_hit_t {
 public:
  virtual ~has_is_hit_t() = default;
  // Whether the effect hits the target; every effect class with this mix-in rolls its own. The
  // mix-in alone (as its memo is tested) hits nobody.
  virtual bool is_hit(target_t& /*target*/) { return false; }

  template <class Precheck, class Compute>
  std::int32_t hit_memo(const unit::unit_t& target, Precheck precheck, Compute compute) {
    if (const std::optional<std::int32_t> decided = precheck()) return *decided;
    const auto found = memo_.find(&target);
    if (found != memo_.end()) return found->second;
    const std::int32_t result = compute();
    memo_.emplace(&target, result);
    return result;
  }
  bool remembers(const unit::unit_t& target) const { return memo_.count(&target) != 0; }

 private:
  std::map<const unit::unit_t*, std::int32_t> memo_;
};

// A placement of a unit: its first cell and facing.
struct unit_placement_t {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t facing = 0;
};

// Moves a unit to the warp placement for the life of the record and back to the start afterwards
// (when it is still alive).
class warping_t {
 public:
  warping_t(const std::shared_ptr<unit::unit_t>& acting, const std::shared_ptr<unit::unit_t>& warped,
            unit_placement_t start, unit_placement_t warp);
  ~warping_t();
  warping_t(const warping_t&) = delete;
  warping_t& operator=(const warping_t&) = delete;

  // Moves the unit back now and forgets it.
  void restore_now();
  std::shared_ptr<unit::unit_t> acting_unit() const { return acting_.lock(); }

  unit_placement_t start;
  unit_placement_t warp;
  bool active = true;

 private:
  std::weak_ptr<unit::unit_t> acting_;
  std::weak_ptr<unit::unit_t> warped_;
};

// Puts a live unit at a placement: its area starts at the cell and its facing becomes the one given.
void move_to_placement(unit::unit_t& unit, const unit_placement_t& placement);

}  // namespace sorvane::battle::logic
