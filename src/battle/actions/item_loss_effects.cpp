/*
 * Takes belongings away from the player, or takes off what is worn, or wipes what is known of
 * them. The methods check that the player is the target, then edit the one shared belongings list
 * directly. An item that falls is first spawned on the floor with put_item and only then erased
 * from the list; the order receives the drop, the log lines and lastly the release of the handle
 * the floor objects share. Random choices advance the dungeon record's item stream, except the
 * scatter of worn pieces, which uses a copy of the acting unit's generator. The unit is
 * invalidated after a change.
 */
#include "battle/actions/item_loss_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/unit_records.h"
#include "battle/actions/belongings_lines.h"
#include "battle/actions/floor_marks.h"
#include "battle/actions/level_effects.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "data/items/item_lists.h"
#include "data/items/passive_index.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t resist_passive = 12;
constexpr std::int32_t reaction_cue = 13;
constexpr std::int32_t forgot_message = 136;
constexpr std::int32_t dropped_message = 138;
constexpr std::int32_t knocked_off_message = 275;
constexpr std::int32_t taken_off_message = 282;
// The dungeon record's stream of the effects that forget or drop items.
constexpr int item_stream = 11;

// A missing record reads as 0, so its flag bits count as clear. For affected_player this means
// that a unit without a record is not exempt.
std::uint8_t record_byte(const data::unit_record_t& record, std::size_t at) {
  return record ? record.at<std::uint8_t>(at) : std::uint8_t{0};
}
bool is_the_player(const unit::unit_t& unit) { return (ally_flags(unit) & 0x1) != 0; }
// A living player whose record lets items effects name it.
bool affected_player(const unit::unit_t& unit) {
  return unit.hp() >= 1.0 && (record_byte(unit.record(), 70) & 0x02) == 0 && is_the_player(unit);
}
// A wearer of 0 means nobody has the piece on.
bool worn(const data::item_t& item) { return item.is_equipment() && item.wearer() != 0; }
// Three things protect an item: having no record, bit 0 of the record's flags68, and being worn.
bool forgettable(const data::item_t& item) {
  return item.record() && (item.record().flags68() & 0x01) == 0 && !worn(item);
}

// Returned by reference, so that each draw advances the stream stored in the dungeon record.
std::uint32_t& item_stream_word() { return data::dungeon().get_mutable().stream(item_stream); }

// The number of items of param0 and param1: param0, or a number between them when param0 is the
// smaller.
std::int32_t drawn_count(const effect_record_t& record) {
  // When param0 is not the smaller, nothing is drawn and the stream stays where it was.
  const std::int32_t low = record.param(0);
  const std::int32_t high = record.param(1);
  if (low >= high) return low;
  // The draw is over the signed range: a negative bound stays negative (half of the items).
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
  // Params 2 and 5 give a span of 3, and the draw is added to 2. The 64-bit sum keeps bounds far
  // apart from overflowing.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + random_between(0, span));
}

// Reaction cue 13 of a use that is not quiet and runs with its log flag, for a subject whose record
// enables cues.
void add_reaction_cue(act::subject_t& subject, const effect_record_t& record, const act::action_t& order) {
  if (record.param(2) == 0 && (record_byte(subject.record, 70) & 0x20) != 0 && (order.flags & 0x1u) != 0)
    subject.speak_lines.push_back(reaction_cue);
}

// Where a belonging would lie on the floor: the object rule of its record kind and size.
placement_t item_placement(const data::item_t& item, system_t* battle) {
  const data::unit_record_t record = item.record();
  return {false, record.kind(), unit::size_of(record), record.id(), battle};
}

// The cells of the floor but its outer row and column, nearest ring to the player first: distance
// 1, 2 and 3, then the player's own cell, then the rest; each rank in a random order.
std::vector<horizontal_t<int>> ranked_cells(const stratum::cell_rect_t& player_area,
                                            Xorshift::xorshift_t<64>& generator) {
  const stratum::floor_size_t size = stratum::floor_size();
  std::vector<std::array<std::int32_t, 3>> cells;  // {x, y, rank}
  for (int y = 1; y < size.height; ++y) {
    for (int x = 1; x < size.width; ++x) {
      // The larger of the two axis distances, which makes the rings square: 2 across and 1 down is
      // distance 2. It is measured from the first corner of the player's area.
      const int d = std::max(std::abs(x - player_area.x0), std::abs(y - player_area.y0));
      cells.push_back({x, y, d == 0 ? 4 : d <= 3 ? d : 5});
    }
  }
  // The shuffle has to come before the sort. It mixes the cells that share a rank; done afterwards
  // it would destroy the ranking.
  generator.shuffle(cells.begin(), cells.end());
  sort_by_third(cells);
  std::vector<horizontal_t<int>> out;
  out.reserve(cells.size());
  for (const std::array<std::int32_t, 3>& ranked : cells) out.push_back({ranked[0], ranked[1]});
  return out;
}

}  // namespace

// forget_item_t::compute calls this once to fill in missing marks and then after each forgotten
// item, using the returned count to decide when to stop.
int forget_item_marks(data::item_list_t& belongings) {
  int identified = 0;
  for (data::item_t& item : belongings.items) {
    if (item.empty() || !forgettable(item)) continue;
    const std::uint32_t state = item.flags() & data::item_t::state_mask;
    if (state == 0) item.set_flags(item.flags() | data::item_t::unidentified_state);
    if ((item.flags() & data::item_t::identified_state) != 0) ++identified;
  }
  return identified;
}

bool drop_items_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (subject.hit <= 1 || !affected_player(unit) || system == nullptr) return false;
  // Passive 12 stops the drop altogether. The hit is lowered to 1 only when param 2 is 0.
  if (unit.has_passive(resist_passive)) {
    if (record.param(2) == 0) subject.hit = 1;
    return false;
  }
  data::item_list_t& belongings = data::belongings().get_mutable();
  // Only this list of indices is shuffled, so the items that remain keep their order in the
  // belongings.
  std::vector<std::size_t> order_of(belongings.items.size());
  std::iota(order_of.begin(), order_of.end(), std::size_t{0});
  Xorshift::xorshift_t<32>::shuffle_in(item_stream_word(), order_of.begin(), order_of.end());
  const std::int32_t wanted = drawn_count(record);

  const stratum::cell_rect_t area = unit.area();
  std::shared_ptr<void> handle;
  std::vector<act::drop_items_t::item_t> dropped;
  for (std::size_t at = 0; at < order_of.size(); ++at) {
    // A count of 0 or less sets no limit, and the walk goes through all the belongings. Only items
    // that really landed count, so one without a free cell is replaced by the next in the order.
    if (wanted >= 1 && static_cast<std::int32_t>(dropped.size()) >= wanted) break;
    const std::size_t index = order_of[at];
    if (index >= belongings.items.size()) continue;
    const data::item_t item = belongings.items[index];
    if (worn(item) || !item.record()) continue;
    const free_cell_t cell = free_cell_near({area.x0, area.y0}, unit.dir, item_placement(item, system), true, nullptr);
    if (!cell.found) continue;
    // Made with the first item that has a cell, and shared by the later ones through their watch.
    if (!handle) handle = std::make_shared<std::int32_t>(0);
    const spawned_t<unit::litem_t> made = put_item(*system, item.record(), cell.cell, item, watch_t{handle, 0.0}, true);
    // The entry is erased only after its floor object exists; when put_item makes none, the item
    // stays with the player.
    if (!made.object) continue;
    dropped.push_back({made.object->id(), made.node});
    // With index 2 erased, an entry 4 in order_of must become 3, or the walk would reach the wrong
    // item. Entries below 2 stay valid.
    belongings.items.erase(belongings.items.begin() + static_cast<std::ptrdiff_t>(index));
    // The later indices move down with the items they name.
    for (std::size_t& later : order_of)
      if (later > index) --later;
  }
  // Placed before the test for drops, so the cue is given even when no item found a place.
  add_reaction_cue(subject, record, *order);
  // Noted now because the push moves the list away. The handle is copied into that push, since the
  // discard at the end still needs it.
  const bool any_dropped = !dropped.empty();
  if (any_dropped) order->push_drop_items(std::move(dropped), std::shared_ptr<void>(handle));
  if (!any_dropped) return false;
  unit.invalidate();
  order->push_show_log4_copy(bt_message_t(dropped_message).to_string().str());
  order->push_discard_object4(std::move(handle));
  return true;
}

// Handles the whole use in one pass for the first target that is the player. It answers false
// without such a target or without a system, and true even when no piece came off.
bool drop_equip_t::global_before_compute(target_list& targets) {
  const auto found = std::find_if(targets.begin(), targets.end(),
                                  [](target_t* t) { return t != nullptr && is_the_player(t->unit()); });
  if (found == targets.end() || system == nullptr) return false;
  unit::unit_t& player = (*found)->unit();
  const std::int32_t wearer = player.base_record_id();
  const std::int32_t slots = record.param(0);
  // The knocked pieces scatter by a copy of the user's stream: its AI stream, or a player's own.
  unit::unit_t& acting = user->unit();
  Xorshift::xorshift_t<64> generator = is_npc_unit(acting) ? gauge_stream_of(acting) : acting.seeds;

  data::item_list_t& belongings = data::belongings().get_mutable();
  std::vector<horizontal_t<int>> cells;
  std::vector<act::drop_items_t::item_t> dropped;
  std::vector<std::string> lines;
  std::shared_ptr<void> handle;
  // Walking from the back lets an entry be erased without shifting those still to be visited. An
  // empty list ends the loop before its first pass.
  for (std::size_t i = belongings.items.size(); i-- > 0;) {
    data::item_t& item = belongings.items[i];
    // Cursed pieces stay on, as do pieces worn by someone else.
    if (!item.is_equipment() || item.wearer() != wearer || item.is_cursed() || !item.record()) continue;
    const std::int32_t kind = item.record().kind();
    // Kinds 7, 8 and 9 answer to bits 0, 1 and 2 of param 0: a value of 5 knocks off kinds 7 and 9
    // and leaves 8.
    if (kind < 7 || kind > 9 || (slots & (1 << (kind - 7))) == 0) continue;
    // Ranked only once a piece qualifies, so otherwise nothing is drawn. Each cell used is taken
    // out below, and the next piece gets the best of those left.
    if (cells.empty()) cells = ranked_cells(player.area(), generator);
    const placement_t placement = item_placement(item, system);
    const auto cell = std::find_if(cells.begin(), cells.end(),
                                   [&](const horizontal_t<int>& c) { return can_place_at(placement, *system, c); });
    if (cell == cells.end()) continue;
    // Taken off before put_item is given the item, so that what lands on the floor has no wearer.
    data::unequip(item);
    if (!handle) handle = std::make_shared<std::int32_t>(0);
    const spawned_t<unit::litem_t> made = put_item(*system, item.record(), *cell, item, watch_t{handle, 0.0}, true);
    if (!made.object) continue;
    dropped.push_back({made.object->id(), made.node});
    // The line must be made before the erase, because item refers into the list.
    lines.push_back(item_message_line(knocked_off_message, item));
    belongings.items.erase(belongings.items.begin() + static_cast<std::ptrdiff_t>(i));
    cells.erase(cell);
  }
  if (!dropped.empty()) {
    order->push_drop_items(std::move(dropped), std::shared_ptr<void>(handle));
    player.invalidate();
    // One line for each piece, the last in the belongings first, following the backward walk.
    for (const std::string& line : lines) order->push_show_log4_copy(line);
    order->push_discard_object4(std::move(handle));
  }
  return true;
}

// Inside the check 1 is a miss, and an empty answer leaves the matter to the rate roll, where 0 is
// a hit. The roll is reached only when a slot chosen by param 0 holds a worn piece that is not
// cursed.
bool unequip_t::is_hit(target_t& target) {
  const unit::unit_t& unit = target.unit();
  return hit_memo(
             unit,
             [&]() -> std::optional<std::int32_t> {
               if (!is_the_player(unit)) return 1;
               const data::item_list_t& belongings = data::belongings().peek();
               for (int slot = 0; slot < 3; ++slot) {
                 if ((record.param(0) & (1 << slot)) == 0) continue;
                 const std::size_t at = data::find_worn(belongings, unit.base_record_id(), slot);
                 if (at != data::npos && !data::is_worn_cursed(belongings.items[at])) return std::nullopt;
               }
               return 1;
             },
             [&] { return roll_effect_rate(*this, target); }) == 0;
}

bool unequip_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (subject.hit <= 1 || !is_the_player(unit) || !is_hit(target)) return false;
  data::item_list_t& belongings = data::belongings().get_mutable();
  std::vector<std::string> lines;
  for (int slot = 0; slot < 3; ++slot) {
    if ((record.param(0) & (1 << slot)) == 0) continue;
    const std::size_t at = data::find_worn(belongings, unit.base_record_id(), slot);
    // An empty slot, or a piece whose removal is refused, is passed over, and the other slots are
    // still tried.
    if (at == data::npos || data::unequip_result(belongings, at) != data::list_code::accepted) continue;
    lines.push_back(item_message_line(taken_off_message, belongings.items[at]));
    data::unequip(belongings.items[at]);
  }
  // When nothing came off, the unit is not invalidated and no line is shown.
  if (lines.empty()) return false;
  unit.invalidate();
  for (const std::string& line : lines) order->push_show_log4_copy(line);
  return true;
}

bool forget_item_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  if (subject.hit <= 1 || !affected_player(unit)) return false;
  data::item_list_t& belongings = data::belongings().get_mutable();
  // This shuffles the belongings themselves, so the player's items change places. It has to run
  // before the candidates are gathered, as they are indices into this list.
  if (record.param(2) != 0)
    Xorshift::xorshift_t<32>::shuffle_in(item_stream_word(), belongings.items.begin(), belongings.items.end());
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < belongings.items.size(); ++i) {
    const data::item_t& item = belongings.items[i];
    if (!item.empty() && forgettable(item) && item.is_identified()) candidates.push_back(i);
  }
  const auto n = static_cast<std::int32_t>(candidates.size());
  // With fewer than three identified candidates no count is drawn, and everything forgettable is
  // forgotten at once.
  if (n >= 3) {
    Xorshift::xorshift_t<32>::shuffle_in(item_stream_word(), candidates.begin(), candidates.end());
    const std::int32_t forgotten = drawn_count(record);
    // A negative count forgets half, rounded up: of 5 candidates 5 - 3 = 2 are kept. A count of 3
    // out of 8 keeps 5, and a count above n keeps 0.
    const std::int32_t keep = forgotten < 0 ? n - (n + 1) / 2 : std::max(n - forgotten, 0);
    // Unmarked items become unidentified first, so the counts in the loop rest on marks that are
    // already filled in.
    forget_item_marks(belongings);
    for (const std::size_t i : candidates) {
      data::item_t& item = belongings.items[i];
      if (item.id() != 0) item.set_identified(false);
      // Tested after the change, so the first candidate is handled whatever the count. To keep 5
      // of 8, the loop goes on until 5 identified ones remain.
      if (forget_item_marks(belongings) <= keep) break;
    }
  } else {
    // This sets the mark both ways: forgettable items lose it, while worn or protected ones come
    // out identified.
    for (data::item_t& item : belongings.items)
      if (!item.empty()) item.set_identified(!forgettable(item));
  }
  add_reaction_cue(subject, record, *order);
  unit.invalidate();
  order->push_show_log4_copy(bt_message_t(forgot_message).to_string().str());
  return true;
}

}  // namespace sorvane::battle::logic
