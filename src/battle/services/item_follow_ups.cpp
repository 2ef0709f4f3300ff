/*
 * Turns the outcome of an item use into sub-orders appended to the caller's list. Both follow-ups
 * put their log line in first through the same helper, and identification then walks the floor
 * objects and adds its footers behind that line.
 */
#include "battle/services/item_follow_ups.h"

#include "battle/act/suborder_makers.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"

namespace sorvane::battle {
namespace {

constexpr std::int32_t identified_message = 130;
constexpr std::int32_t exchanged_message = 134;

void log_at_hit(std::int32_t message_id, std::initializer_list<const data::item_t*> items,
                act::action_t::suborder_list& out) {
  std::string text = item_message(message_id, items);
  if (!text.empty()) out.push_back(act::new_show_log_4(std::move(text)));
}

}  // namespace

std::string item_message(std::int32_t id, std::initializer_list<const data::item_t*> items) {
  bt_message_t message(id);
  // List order decides which item fills which place, so an exchange must pass the item before,
  // then the one after.
  for (const data::item_t* item : items) message.fill_item(*item);
  return message.to_string().str();
}

void identification_follow_up(system_t& battle, const data::item_t& item, act::action_t::suborder_list& out) {
  log_at_hit(identified_message, {&item}, out);
  if (item.id() == 0) return;
  for (const auto& entry : battle.lowers.entries()) {
    auto* lying = dynamic_cast<unit::litem_t*>(entry.lower.get());
    if (lying == nullptr || lying->item.id() != item.id() || lying->item.is_identified()) continue;
    // Marked before full_name() is read, so that the footer shows the new name.
    lying->item.set_identified(true);
    out.push_back(act::new_footer_so(lying->id(), lying->full_name()));
  }
}

void exchange_follow_up(const data::item_t& before, const data::item_t& after, act::action_t::suborder_list& out) {
  log_at_hit(exchanged_message, {&before, &after}, out);
}

}  // namespace sorvane::battle
