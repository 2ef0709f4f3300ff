// The AI's placement record and its answers.
#include "battle/ai/warpable.h"

#include <algorithm>
#include <cstdlib>

#include "battle/logic/records.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/unit/unit.h"
#include "data/records.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {

namespace {

// The conditions that keep a unit from closing in: two kinds of binding and being held.
constexpr std::int32_t binding_conditions[] = {0x24000003, 0x24000006, 0x24000007};

}  // namespace

warpable_t::warpable_t() : marks(&data::dung2()) {}

// Delegates first so that marks is linked, then fills both triples. The aim and the watched unit
// are held weakly, so this record keeps neither alive.
warpable_t::warpable_t(const std::shared_ptr<unit::unit_t>& source, const std::shared_ptr<unit::unit_t>& moving,
                       stratum::grid_no order_cell, std::int32_t order_value)
    : warpable_t() {
  first = {moving->x, moving->z, moving->dir};
  const horizontal_t<int> cell = stratum::from_grid_no(order_cell);
  second = {cell.x, cell.y, order_value};
  aim = source;
  watched = moving;
  unrestricted = false;
  has_locate_flag = true;
}

warpable_t::~warpable_t() = default;

// The cached pointer is weak, so the callers own the object. It carries a plain pointer back to
// this record and must not be used to reach it once the record is destroyed.
std::shared_ptr<warp_locate_t> warpable_t::locate() {
  if (!has_locate_flag) return nullptr;
  std::shared_ptr<warp_locate_t> shared = locate_object.lock();
  if (!shared) {
    shared = std::make_shared<warp_locate_t>(warp_locate_t{aim, watched, this});
    locate_object = shared;
  }
  return shared;
}

bool warpable_t::allows(const unit::unit_t& /*unit*/, const data::skill_record_t& record) const {
  if (unrestricted) return true;
  return ai_usable_record(record);
}

// An expired pointer locks to null, which never equals the address of the unit, so a dead watched
// unit also gives null.
std::shared_ptr<unit::unit_t> warpable_t::watched_unit(const unit::unit_t& unit) const {
  std::shared_ptr<unit::unit_t> shared = watched.lock();
  return shared.get() == &unit ? shared : nullptr;
}

// Bit 0 of the aim's ally flags selects the mark: the run's last action against seen_order_a,
// otherwise the map entry under the aim's record id against seen_order_b. A missing mark, or one
// equal to the remembered value, answers false before distance is considered.
bool warpable_t::in_reach(unit::unit_t& unit) const {
  if (!watched_unit(unit)) return false;
  const std::shared_ptr<unit::object_t> target = aim.lock();
  if (!target) return false;
  const auto* aimed_unit = dynamic_cast<const unit::unit_t*>(target.get());
  if (aimed_unit != nullptr && (ally_flags(*aimed_unit) & 0x1u) != 0) {
    if (!marks->last_action.set) return false;
    if (marks->last_action.value == ai_of(unit).seen_order_a) return false;
    return close_and_free(unit, *target);
  }
  const data::cell_value_t* found = data::id_map_find(target->record_id());
  if (found == nullptr || found->value == ai_of(unit).seen_order_b) return false;
  return close_and_free(unit, *target);
}

bool close_and_free(const unit::unit_t& unit, const unit::object_t& aim) {
  const stratum::cell_rect_t a = unit.area();
  const stratum::cell_rect_t b = aim.area();
  // The larger axis offset counts, so offsets of 3 and 2 pass while 4 and 0 fail.
  if (std::max(std::abs(a.x0 - b.x0), std::abs(a.y0 - b.y0)) >= 4) return false;
  return std::none_of(std::begin(binding_conditions), std::end(binding_conditions),
                      [&unit](std::int32_t id) { return unit.has_condition(id); });
}

}  // namespace sorvane::battle::logic
