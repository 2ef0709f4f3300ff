// The name commands of scripts: the name of an object id from the battle text table, and the name
// of a piece a unit wears with its refinement and the texts of its properties.
#pragma once

#include <cstdint>
#include <string>

#include "data/state/item.h"

namespace sorvane::data::lua {

// "" when the battle text table has no name for the id.
std::string to_name(std::int32_t id);
// The first belonging worn by the unit whose kind's record kind is `kind` (7 weapon, 8 protector,
// 9 accessory); "" when none. details adds the refinement ("%+d") and the property text.
std::string get_equip_name(std::int32_t unit, std::int32_t kind, bool short_name, bool details);
// The property texts of a worn piece, each joined by ",".
std::string equipment_property_text(const item_t& item, std::int32_t unit);

}  // namespace sorvane::data::lua
