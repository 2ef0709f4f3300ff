/*
 * Changes the shared list of belongings in place and queues a log line on the order for what
 * changed. Refining stops at the first worn piece that matches, while appending goes on through
 * all of them; both reset the passive index after a change. Burning first gathers equal items into
 * groups, takes out the group that the current use would exhaust, then picks one entry with a
 * chance proportional to its count. Its draws come from a stream of the dungeon record, so their
 * number and order affect later results.
 */
#include "battle/actions/belongings_effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/belongings_lines.h"
#include "battle/logic/context.h"
#include "battle/logic/use_costs.h"
#include "battle/unit/unit.h"
#include "data/items/appended_values.h"
#include "data/items/item_lists.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr int cremation_stream = 2;  // the dungeon record's stream that burns remains

constexpr std::int32_t text_refined = 132;
constexpr std::int32_t text_cursed_weapon = 104;
constexpr std::int32_t text_extra_passive = 133;
constexpr std::int32_t text_appended = 134;
constexpr std::int32_t text_burnt = 110;

// An item without a record counts as kind 0.
std::int32_t kind_of(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  return record ? record.kind() : 0;
}

std::int32_t group_of(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  return record ? record.at<std::int32_t>(8) : 0;
}

// Whether a piece is worn by the unit: equipment whose wearer is the unit's record id.
bool worn_by(const data::item_t& item, const unit::unit_t& unit) {
  // The test against 0 keeps an unworn piece from matching a unit whose record id is 0.
  return item.is_equipment() && item.wearer() != 0 && item.wearer() == unit.record_id();
}

// Scales a raw draw by 2 to the power 31, so 1073741824 becomes 0.5. Each call advances the given
// state.
double draw_unit(std::uint32_t& state) {
  return static_cast<double>(Xorshift::xorshift_t<32>::draw(state)) / 2147483648.0;
}

// Equal items burnt together: their total count and the elements by index with their counts.
struct remains_group_t {
  data::item_t item;
  std::int64_t total = 0;
  std::vector<std::pair<std::int32_t, std::size_t>> entries;  // {count, index}
};

}  // namespace

bool refine_t::global_before_compute(target_list& /*targets*/) {
  std::vector<data::item_t>& items = data::belongings().get_mutable().items;
  const unit::unit_t& wearer = user->unit();
  for (data::item_t& piece : items) {
    if (kind_of(piece) != record.param(1) || !worn_by(piece, wearer)) continue;
    const std::int32_t before = piece.refinement();
    // Copied before the change, so that the message names the piece as it was.
    const data::item_t shown = piece;
    // Never above the level cap (a level beyond it comes down to it); a fall has no floor but the
    // range of the stored level.
    const std::int64_t raised = std::int64_t{before} + record.param(0);
    // The sum is made in 64 bits so that it cannot overflow. With a cap of 99, level 98 raised by
    // 3 gives 101 and is cut to 99, and the message then reports a rise of 1.
    const std::int64_t level = std::min<std::int64_t>(data::refine_level_cap(), raised);
    piece.set_refinement(
        static_cast<std::int32_t>(std::max<std::int64_t>(level, std::numeric_limits<std::int32_t>::min())));
    const std::int32_t after = piece.refinement();
    if (after != before) {
      data::reset_passive_index();
      if (after > before) {
        bt_message_t message(text_refined);
        message.fill_item(shown).fill_num(after - before);
        order->push_show_log4_copy(message.to_string().str());
      }
    }
    // Ends at the first matching piece, and counts as success even if its level stayed the same.
    return true;
  }
  return false;
}

bool append_t::global_before_compute(target_list& /*targets*/) {
  if (record.param(1) == 0) return true;
  const std::int32_t value = record.param(0);
  std::vector<data::item_t>& items = data::belongings().get_mutable().items;
  const unit::unit_t& wearer = user->unit();
  for (data::item_t& piece : items) {
    if (kind_of(piece) != 7 || !worn_by(piece, wearer)) continue;
    const data::item_t before = piece;
    // A weapon that does not take the value is passed over without a message or an index reset.
    if (!data::append_value(piece, value)) continue;
    data::reset_passive_index();
    if (value == data::curse_code) {
      order->push_show_log4_copy(item_message_line(text_cursed_weapon, before));
    } else if (value == data::extra_passive_code) {
      order->push_show_log4_copy(item_message_line(text_extra_passive, before));
    } else {
      bt_message_t message(text_appended);
      // The order of the two fills matters: the first names the weapon before the change, the
      // second after it.
      message.fill_item(before).fill_item(piece);
      order->push_show_log4_copy(message.to_string().str());
    }
  }
  return true;
}

bool cremation_t::global_before_compute(target_list& /*targets*/) {
  if ((user->unit().type & 0x1u) == 0) return true;
  const double chance = record.fparam(0);
  if (std::isnan(chance) || chance <= 0.0) return true;
  // A chance of 1 or more skips the draw, as one of 0 or less did above, so the stream moves here
  // only for chances in between. With 0.25, a draw of 0.2 goes on and one of 0.25 ends the effect.
  if (chance < 1.0 && !(chance > draw_unit(data::dungeon().get_mutable().stream(cremation_stream)))) return true;

  data::item_list_t& list = data::belongings().get_mutable();
  std::vector<remains_group_t> groups;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const data::item_t& item = list.items[i];
    // Leaves out whatever could not be erased afterwards, so the entry drawn below can be removed.
    if (group_of(item) != remains_group || item.is_equipment() || data::remove_result(list, i) != 0 || item.count() < 1)
      continue;
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const remains_group_t& g) { return g.item.compare(item); });
    if (group == groups.end()) group = groups.insert(groups.end(), remains_group_t{item, 0, {}});
    group->total += item.count();
    // Indices stay valid because nothing is erased from the list until the draw is over.
    group->entries.emplace_back(item.count(), i);
  }
  // The last piece of the item being used is never the one burnt: a floor item's own, or the entry
  // of the belongings that a use from them takes.
  const data::item_t* used_item = nullptr;
  if (context != nullptr && !context->item.empty()) {
    used_item = &context->item;
  } else if (context != nullptr && context->object_id != 0) {
    if (const auto at = used_entry(list, context->value_c, context->object_id)) used_item = &list.items[*at];
  }
  if (used_item != nullptr) {
    const auto used = std::find_if(groups.begin(), groups.end(),
                                   [&](const remains_group_t& g) { return g.item.compare(*used_item); });
    // With a total of 2 or more the group stays in the draw, since one piece is left for the use
    // itself.
    if (used != groups.end() && used->total <= 1) groups.erase(used);
  }
  if (groups.empty()) return true;

  double total = 0.0;
  for (const remains_group_t& g : groups) total += static_cast<double>(g.total);
  double left = draw_unit(data::dungeon().get_mutable().stream(cremation_stream)) * total;
  // Falls back to the last entry in case rounding lets the walk below run past the end.
  std::size_t taken = groups.back().entries.back().second;
  bool found = false;
  for (const remains_group_t& g : groups) {
    for (const auto& [count, index] : g.entries) {
      // Walks the counts until the remainder fits. With counts 2 and 3 and a draw of 0.5, left
      // starts at 2.5; the first entry lowers it to 0.5, and the second is taken.
      if (!(count < left)) {
        taken = index;
        found = true;
        break;
      }
      left -= count;
    }
    if (found) break;
  }
  // Built before the erase, while the index still points at the burnt item.
  order->push_show_log3(item_message_line(text_burnt, list.items[taken]));
  data::erase_one(list, taken, false);
  return true;
}

}  // namespace sorvane::battle::logic
