#include "battle/system/item_show.h"

#include <utility>

#include "battle/system/actor_entry.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "data/items/appended_values.h"
#include "data/items/item_names.h"

namespace sorvane::battle {
namespace {

// The position the next presentation of the chain goes behind.
struct item_chain_t {
  std::shared_ptr<driver::has_push_t> last;
};

constexpr std::uint32_t cursed_bit = data::item_t::cursed_bit;

}  // namespace

std::shared_ptr<void> make_item_chain(std::shared_ptr<driver::has_push_t> start) {
  return std::make_shared<item_chain_t>(item_chain_t{std::move(start)});
}

std::shared_ptr<void> item_chain_of(std::shared_ptr<driver::has_push_t> node, std::shared_ptr<void>&& chain) {
  if (chain) return std::move(chain);
  return node ? make_item_chain(std::move(node)) : nullptr;
}

void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>& item, double delay) {
  if (!chain || !item || item->owner() == nullptr) return;
  auto* position = static_cast<item_chain_t*>(chain.get());
  if (!position->last) return;
  system_t& battle = *item->owner();
  Interface::interface_t& ui = battle.ui();
  // The actor the item entered the floor with (made here only when it has none), and its look at
  // full size, both behind the chain's last node; the chain goes on once both have run and the
  // delay has passed.
  const Interface::lower_actor_description_t look = lower_actor_description(battle, *item);
  auto joined = std::make_shared<driver::stopper_t>();
  for (Interface::node_ptr node :
       {ui.find_or_add_lower_actor(look), ui.modify_actor(look.id, look.appearance, 1.0f, false, 0)}) {
    if (!node) continue;
    position->last->push(node);
    joined->add(node);
  }
  std::shared_ptr<driver::has_push_t> last = position->last->push(joined);
  if (Interface::node_ptr wait = ui.wait_time(delay)) last = last->push(wait);
  position->last = std::move(last);
}

bool show_floor_item(system_t& battle, const std::shared_ptr<unit::litem_t>& item) {
  if (!item) return false;
  data::item_t& value = item->item;
  if (value.is_equipment()) {
    if (battle.floor && battle.floor->record) data::roll_equipment(value, battle.floor->record, battle.racq);
    value.set_flags(value.flags() & ~cursed_bit);
  } else {
    const data::unit_record_t record = value.record();
    if (record) value.set_owner(record.at<std::int32_t>(28));
    value.decide_identified(battle.racq);
  }
  if (value.id() != 0)
    value.set_flags((value.flags() & ~data::item_t::unidentified_state) | data::item_t::identified_state);
  Interface::interface_t& ui = battle.ui();
  std::shared_ptr<driver::has_push_t> driver = ui.secondary_driver();
  if (Interface::node_ptr footer = ui.footer(item->id(), data::name_and_count(value)); footer && driver)
    driver->push(footer);
  chain_item_show(make_item_chain(driver), item, 0.0);
  return true;
}

}  // namespace sorvane::battle
