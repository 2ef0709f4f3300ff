/*
 * Fills a target record from a unit's state at the start of a use, and moves units for a warp and
 * back. The record's constructor reads the unit at once, so the pointer must not be null, and the
 * record shares ownership of the unit. warping_t holds weak references instead and does not keep
 * its units alive.
 */
#include "battle/logic/target.h"

#include "battle/logic/floor_predicates.h"

namespace sorvane::battle::logic {

std::unique_ptr<spawn_spec_t> new_scale_record() { return std::make_unique<spawn_spec_t>(); }

void make_targets(const std::vector<std::shared_ptr<unit::unit_t>>& units,
                  std::vector<std::unique_ptr<target_t>>& out) {
  for (const auto& unit : units) out.push_back(target_t::make_for(unit));
}

target_t::target_t(std::shared_ptr<unit::unit_t> unit) : unit_(std::move(unit)) {
  max_hp_at_start_ = unit_->max_hp();
  is_enemy = ((unit_->type >> 8) & 0xFFu) != 0;
  // Bit 0x200 lies in the byte that is_enemy tests, so a unit with side 2 has is_enemy set as
  // well.
  side = (unit_->type & 0x200u) != 0 ? 2 : is_enemy ? 1 : 0;
  params = unit_->base_stats();
  const unit::stats4_t added = unit_->passive_param_additions(params);
  for (std::size_t i = 0; i < params.size(); ++i) params_total[i] = params[i] + added[i];
  params_bonus = unit_->param_bonus(params);
  conditions_before = unit_->condition_ids();
}

std::unique_ptr<target_t> target_t::make_for(std::shared_ptr<unit::unit_t> unit) {
  return std::make_unique<target_t>(std::move(unit));
}

void target_t::set_hp(double value) {
  if (unit_->set_hp_capped(value, false, max_hp_at_start_)) max_hp_at_start_ = unit_->max_hp();
}

bool target_t::stands_on_trap5() {
  const stratum::cell_rect_t area = unit_->area();
  if (!trap5_ || !(trap5_->first == area)) trap5_.emplace(area, stands_on_kind5_trap(*unit_));
  return trap5_->second;
}

void move_to_placement(unit::unit_t& unit, const unit_placement_t& placement) {
  if (unit.hp() < 1.0) return;  // a fallen unit stays where it fell
  unit.x = placement.x;
  unit.z = placement.y;
  unit.dir = placement.facing;
}

warping_t::warping_t(const std::shared_ptr<unit::unit_t>& acting, const std::shared_ptr<unit::unit_t>& warped,
                     unit_placement_t start_placement, unit_placement_t warp_placement)
    : start(start_placement), warp(warp_placement), acting_(acting), warped_(warped) {
  if (warped) move_to_placement(*warped, warp);
}

warping_t::~warping_t() { restore_now(); }

void warping_t::restore_now() {
  // Dropping the reference afterwards makes a second call, such as the destructor's after an early
  // restore, do nothing, so a later move of the unit is kept.
  if (const auto unit = warped_.lock()) move_to_placement(*unit, start);
  warped_.reset();
}

}  // namespace sorvane::battle::logic
