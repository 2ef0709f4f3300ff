// The rules engine's two ways into the battle's answers to the camp menus: whether the belonging at
// an index may be carried by an item action, and the preparation of that action. Each asks a
// temporary query object over the battle and its scene node (the node may be absent); making it
// counts as one action.
#pragma once

#include <cstdint>

#include "battle/io/battle_io.h"

namespace sorvane::battle {

class system_t;

// The query object's strict item test of the belonging; false for an index without a belonging.
bool io_item_check(system_t& battle, std::int32_t index);
// The query object's preparation of the belonging's item action (action code -1); false for an
// index without a belonging or when the preparation fails.
bool io_item_command(system_t& battle, std::int32_t index, io_t::prepared_action_t& out);

}  // namespace sorvane::battle
