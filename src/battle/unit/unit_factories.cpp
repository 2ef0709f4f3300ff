/*
 * Makes each unit and floor object inside a shared pointer from the start, which
 * unit_t::shared_unit relies on, and includes the full unit classes here so that callers can do
 * with the header's forward declarations.
 */
#include "battle/unit/unit_factories.h"

#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle::unit {

std::shared_ptr<player_unit_t> make_player_unit(const unit_make_t& make) {
  return std::make_shared<player_unit_t>(make);
}

std::shared_ptr<enemy_unit_t> make_enemy_unit(const unit_make_t& make) { return std::make_shared<enemy_unit_t>(make); }

std::shared_ptr<valet_unit_t> make_valet_unit(const unit_make_t& make) { return std::make_shared<valet_unit_t>(make); }

std::shared_ptr<lower_t> make_lower(const lower_make_t& make) {
  return std::make_shared<lower_t>(make.owner, make.id, make.record, make.x, make.z);
}

std::shared_ptr<ltrap_t> make_trap(const lower_make_t& make) {
  auto trap = std::make_shared<ltrap_t>(make.owner, make.id, make.record, make.x, make.z, make.trap.no);
  // The constructor is given only the number, so the other two fields are filled in before the
  // trap is handed out.
  trap->ext = make.trap.ext;
  trap->rem = make.trap.rem;
  trap->no = make.trap.no;
  return trap;
}

std::shared_ptr<litem_t> make_item(const item_make_t& make) {
  return std::make_shared<litem_t>(make.owner, make.id, make.record, make.item, make.x, make.z);
}

}  // namespace sorvane::battle::unit
