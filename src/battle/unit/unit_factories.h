// The makers of the battle's units and floor objects: each makes the shared object (which also sets
// its weak self-reference) from the record its creation service or the battle load assembled.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::battle::unit {

class player_unit_t;
class enemy_unit_t;
class valet_unit_t;

// What a floor object is made from: its lower part and, for a trap, the trap's own fields.
struct lower_make_t {
  system_t* owner = nullptr;
  std::int32_t id = 0;
  data::unit_record_t record;
  int x = 0;
  int z = 0;
  ltrap_t::fields_t trap;
};

// What a floor item is made from.
struct item_make_t {
  system_t* owner = nullptr;
  std::int32_t id = 0;
  data::unit_record_t record;
  data::item_t item;
  int x = 0;
  int z = 0;
};

std::shared_ptr<player_unit_t> make_player_unit(const unit_make_t& make);
std::shared_ptr<enemy_unit_t> make_enemy_unit(const unit_make_t& make);
std::shared_ptr<valet_unit_t> make_valet_unit(const unit_make_t& make);
std::shared_ptr<lower_t> make_lower(const lower_make_t& make);
// The trap's lower part from the record, then its flag, remaining uses and number copied over.
std::shared_ptr<ltrap_t> make_trap(const lower_make_t& make);
std::shared_ptr<litem_t> make_item(const item_make_t& make);

}  // namespace sorvane::battle::unit
