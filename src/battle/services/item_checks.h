// Two small tests of items the battle's answers to the camp menus share: whether an item agrees
// with its record, and which equipment-set message the player's wear earns.
#pragma once

#include <cstdint>

namespace sorvane::data {
class item_t;
}

namespace sorvane::battle {

namespace unit {
class unit_t;
}

// False for id 0; true without a record; otherwise the record's id is the item's and its kind fits
// the item's equipment bit (equipment kinds 7 to 9, other items 6, 10 or 11).
bool item_is_valid(const data::item_t& item);

// The message of the first of the player's passives of the kind (in their order) with a message
// (int at byte 40) whose wanted weapon, protector and accessory (bytes 16, 20, 24) the player wears:
// v > 0 needs v worn, v < 0 needs anything but -v, 0 anything. 0 when none matches.
std::int32_t set_bonus_test(unit::unit_t& player, std::int32_t kind);

}  // namespace sorvane::battle
