// What an item use tells once it hits: the kind it made known (battle message 130) or the exchange
// it made (message 134). The sub-orders go into the use's own presentation, so they follow its
// lines instead of racing them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "battle/act/action.h"
#include "data/state/item.h"

namespace sorvane::battle {

class system_t;

// A battle message with the items' names and counts in order.
std::string item_message(std::int32_t id, std::initializer_list<const data::item_t*> items);

// Message 130 with the item's name and count at timing kind 4; every item of its id lying on the
// floor that was not known yet becomes known and gets a footer with its new name.
void identification_follow_up(system_t& battle, const data::item_t& item, act::action_t::suborder_list& out);
// Message 134 with the names and counts of the item before and after the exchange, at timing kind 4.
void exchange_follow_up(const data::item_t& before, const data::item_t& after, act::action_t::suborder_list& out);

}  // namespace sorvane::battle
