// How an item that comes to lie on the floor during play is shown: the chain of presentation a
// drop appends to (a driver position carried as the handle the settlement listeners pass on), the
// item's actor appearing on it after a delay, and a placed reward item made ready (its equipment
// rolled or its count and identification decided) with its footer.
#pragma once

#include <memory>

#include "core/scene/driver.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class litem_t;
}

// A chain handle positioned behind the node; items shown on it appear one after another.
std::shared_ptr<void> make_item_chain(std::shared_ptr<driver::has_push_t> start);
// The chain of a dropped item: the one it came with, else one behind its placement node (empty
// without either).
std::shared_ptr<void> item_chain_of(std::shared_ptr<driver::has_push_t> node, std::shared_ptr<void>&& chain);
// Appends the floor item's appearance to the chain: its actor found (made only when it has none)
// and shown at full size, then the wait. An empty chain or item appends nothing.
void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>& item, double delay);
// A reward item placed on the floor made ready and shown; true when shown.
bool show_floor_item(system_t& battle, const std::shared_ptr<unit::litem_t>& item);

}  // namespace sorvane::battle
