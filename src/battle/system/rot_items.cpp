/*
 * Performs one rot step on the belongings in two passes. The first rolls each item named by an
 * entry and replaces it when the roll succeeds; the second raises the progress of the source items
 * present afterwards. Items therefore roll on the progress of earlier steps, and swapping the
 * passes would let new growth count at once. Log lines and the sound are chained on the
 * interface's secondary driver.
 */
#include "battle/system/rot_items.h"

#include <algorithm>
#include <string>

#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::battle {
namespace {

struct rot_entry_t {
  std::int32_t source;
  std::int32_t target;
  float increment;
  float maximum;
};

// The rot progress of an item: its real value, 0 for equipment.
float progress_of(const data::item_t& item) { return item.is_equipment() ? 0.0f : item.real_value(); }

}  // namespace

bool rot_items(system_t& battle) {
  const auto hero = player(battle);
  if (!hero) return false;
  std::vector<rot_entry_t> entries;
  for (const data::passive_record_t& row : hero->find_passives(110))
    entries.push_back({row.at<std::int32_t>(16), row.at<std::int32_t>(20), row.at<float>(32), row.at<float>(36)});
  if (entries.empty()) return false;

  std::vector<data::item_t>& items = data::belongings().get_mutable().items;
  Interface::interface_t& ui = battle.ui();
  std::shared_ptr<driver::has_push_t> last = ui.secondary_driver();
  const auto chain = [&last](const Interface::node_ptr& node) {
    if (last && node) last = last->push(node);
  };
  bool rotted = false;
  for (const rot_entry_t& entry : entries) {
    for (data::item_t& item : items) {
      if (item.id() != entry.source) continue;
      const double chance = progress_of(item) / 100.0;
      // Progress is a percentage: 30 rots on a draw below 0.3, 100 rots without a draw, and 0
      // neither rots nor draws. The item stream thus moves only for chances between 0 and 1.
      const bool rots = chance >= 1 || (chance > 0 && battle.ritem.next_unit() < chance);
      if (!rots) continue;
      const data::unit_record_t target = data::find_unit_record(entry.target);
      if (!target) continue;
      if (item.is_identified()) {
        chain(ui.log(bt_message_t(263).fill_item(item).to_string().str()));
      }
      // Only the first item to turn in a step brings the sound; later ones add just their log
      // line.
      if (!rotted) chain(ui.play_se("ef098", 1.0));
      data::item_t next(target, 0);
      next.set_flags(item.flags());
      next.set_owner(item.count());
      // Starting at 0 keeps a later entry that names the new item as its source from rotting it in
      // this same pass.
      next.set_real_value(0.0f);
      item = next;
      rotted = true;
    }
  }
  for (const rot_entry_t& entry : entries) {
    for (data::item_t& item : items) {
      if (item.id() != entry.source || item.is_equipment()) continue;
      // With increment 5 and maximum 50, progress 48 becomes 50. The lower bound of 1 is applied
      // last, so it wins over a smaller maximum, and a source item has a chance to rot from the
      // next step on.
      item.set_real_value(std::max(std::min(entry.increment + progress_of(item), entry.maximum), 1.0f));
    }
  }
  return rotted;
}

}  // namespace sorvane::battle
