// The item questions of the battle's game-data query interface: which action skill an item action
// code and an item carry, and whether the player may throw, use, drop or pick up an item now.
#include <algorithm>

#include "battle/io/battle_io.h"
#include "battle/logic/placement.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/targets.h"
#include "battle/scene/floor_object_predicates.h"
#include "battle/services/item_checks.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/items/item_lists.h"
#include "data/record_tables.h"
#include "data/state/containers.h"

namespace sorvane::battle {
namespace {

// The skill for items that have none of their own; item_action_skill also falls back on it when a
// more specific skill cannot be found.
constexpr std::int32_t fallback_item_skill = 0x10000030;
constexpr std::size_t object_id_offset = 16;
constexpr std::size_t carry_flags_offset = 68;  // bit 7: an item action may carry the item
constexpr std::size_t item_flags_offset = 71;   // bit 2
constexpr std::size_t skill_flags_81 = 81;      // bit 2

bool carriable(const data::unit_record_t& record) {
  return record && (record.at<std::uint8_t>(carry_flags_offset) & 0x80) != 0;
}
// A missing record reads as a clear bit, so callers need no check of their own.
bool item_flag_71(const data::unit_record_t& record) {
  return record && (record.at<std::uint8_t>(item_flags_offset) & 0x04) != 0;
}

// The belonging at the index unless it is worn cursed equipment.
const data::item_t* loose_belonging(std::size_t index) {
  // The pointer leads into the belongings and holds only until the list changes. Null stands for
  // both an index out of range and a worn cursed piece.
  const auto& items = data::belongings().peek().items;
  if (index >= items.size() || data::is_worn_cursed(items[index])) return nullptr;
  return &items[index];
}

// The type word's first byte (the party side) or second byte (the enemy kind).
bool hits_unit_with_byte(const logic::targets_t::entry_t& entry, int byte) {
  // Shifts the wanted byte down and tests it for any set bit: a type of 0x0100 answers false for
  // byte 0 and true for byte 1. Null units are passed over.
  return std::any_of(entry.units.begin(), entry.units.end(),
                     [byte](const auto& unit) { return unit && ((unit->type >> (8 * byte)) & 0xFFu) != 0; });
}

}  // namespace

// The tests and the actions both get their skill here, so the menu judges the same skill that is
// later performed. Any other code gives an empty record, which callers treat as a refusal.
data::skill_record_t io_t::action_skill(int code) {
  switch (code) {
    case -1:
      return data::find_skill_record_by_id(0x1000002B);
    case 0:
      return data::find_skill_record_by_id(0x10000020);
    case 1:
      return data::find_skill_record_by_id(0x10000029);
    case 2:
      return data::find_skill_record_by_id(0x1000002A);
    default:
      return {};
  }
}

// Chooses by the record's kind the skill an item carries when it is thrown. A skill id of 0 means
// that nothing specific applies, including when the item has no record, and leads to the fallback.
data::skill_record_t io_t::item_action_skill(std::int32_t item_id) {
  const data::unit_record_t record = data::find_unit_record(item_id);
  std::int32_t skill_id = 0;
  if (record) {
    const std::int32_t object = record.at<std::int32_t>(object_id_offset);
    switch (record.kind()) {
      case 6:
        skill_id = 0x10000034;
        break;
      case 7:
        skill_id = 0x10000031;
        break;
      case 8:
        skill_id = 0x10000032;
        break;
      case 9:
        skill_id = 0x10000033;
        break;
      // Kind 10 is decided further by the object id, and an object id not listed leaves 0. For
      // 0x21000063 the skill id is built from the item id: low bits 0x0105 become 0x10000145.
      case 10:
        if (object == 0x21000060 || object == 0x21000061) skill_id = item_id;
        if (object == 0x21000062) skill_id = 0x10000035;
        // Bit 6 always set and nothing of the item id above bit 15.
        if (object == 0x21000063) skill_id = static_cast<std::int32_t>((item_id & 0xFFBF) | 0x10000040);
        break;
      default:
        break;
    }
  }
  // A specific id without a matching record also ends at the fallback. That one is checked by id
  // as well, so the answer can be empty and callers have to test it.
  if (skill_id != 0) {
    const data::skill_record_t skill = data::find_skill_record_by_id(skill_id);
    if (skill && skill.id() == skill_id) return skill;
  }
  const data::skill_record_t fallback = data::find_skill_record_by_id(fallback_item_skill);
  return fallback && fallback.id() == fallback_item_skill ? fallback : data::skill_record_t{};
}

// Answers two different questions, not opposites. Without allowed it asks whether no unit with a
// set first type byte would be hit, with it whether some fitting unit would be. With no target at
// all the first is true and the second false; with a single unit of type 0x0100 both are true.
bool io_t::item_action_test(std::size_t index, int action, bool allowed) {
  const data::skill_record_t skill = action_skill(action);
  const auto pc = player();
  const data::item_t* element = loose_belonging(index);
  if (!skill || !pc || element == nullptr) return false;
  const data::skill_record_t carried = item_action_skill(element->id());
  if (!carried) return false;
  const bool carried_flag = (carried.at<std::uint8_t>(skill_flags_81) & 0x04) != 0;
  // A carried skill with bit 2 set, on an item whose own bit is clear, settles this question
  // before any targets are collected.
  if (!allowed && carried_flag && !item_flag_71(element->record())) return true;

  logic::targets_t targets;
  logic::collect_targets_seeded(targets, skill, *pc, pc->dir);
  if (!allowed) {
    if (targets.entries.empty()) return true;
    auto examined = targets.entries.begin();
    auto end = targets.entries.end();
    // For action 0 the entry on the player's own cell decides alone when there is one: the range
    // shrinks to that entry, end being one past it. Otherwise all entries are examined.
    if (action == 0) {
      const auto own = std::find_if(targets.entries.begin(), targets.entries.end(),
                                    [&pc](const auto& e) { return e.area.x0 == pc->x && e.area.y0 == pc->z; });
      if (own != targets.entries.end()) {
        examined = own;
        end = own + 1;
      }
    }
    return std::none_of(examined, end, [](const auto& e) { return hits_unit_with_byte(e, 0); });
  }
  if (targets.entries.empty()) return false;
  // Units with a set first byte count only if the skill's bit is clear or the item's bit is set.
  // With the skill's bit set and the item's clear, only the second byte can still give true.
  if (!carried_flag || item_flag_71(element->record())) {
    if (std::any_of(targets.entries.begin(), targets.entries.end(),
                    [](const auto& e) { return hits_unit_with_byte(e, 0); })) {
      return true;
    }
  }
  return std::any_of(targets.entries.begin(), targets.entries.end(),
                     [](const auto& e) { return hits_unit_with_byte(e, 1); });
}

bool io_t::can_item_skill(std::size_t index, int action) { return item_action_test(index, action, false); }

bool io_t::item_skill_allowed(std::size_t index, int action) { return item_action_test(index, action, true); }

// Three answers: 0 for an item that has no use, 1 for one usable now, and -1 for one whose skill
// exists but cannot be used at present. A record must be of kind 6 to 10; an item without a record
// skips that test and depends on its skill.
std::int32_t io_t::item_use_state(std::size_t index) {
  const auto& items = data::belongings().peek().items;
  if (index >= items.size()) return 0;
  const data::item_t& element = items[index];
  if (element.record() && (element.record().kind() < 6 || element.record().kind() > 10)) return 0;
  const data::skill_record_t skill = data::find_skill_record_by_id(element.id());
  const auto pc = player();
  if (!skill || skill.id() != element.id() || !pc) return 0;
  return logic::can_use_skill(*pc, skill) ? 1 : -1;
}

// The strict form additionally asks for bit 2 of the item's flag byte 71. In both forms the player
// must pass the passive test.
bool io_t::item_check_43(std::size_t index, bool strict) {
  const data::item_t* element = loose_belonging(index);
  if (element == nullptr || !carriable(element->record())) return false;
  if (strict && !item_flag_71(element->record())) return false;
  const auto pc = player();
  return pc && logic::unit_passive25_ok(*pc);
}

// Uses the same drop_cell as drop_item, so the menu offers dropping only where that search finds a
// cell.
bool io_t::can_drop_item(std::size_t index) {
  const data::item_t* element = loose_belonging(index);
  const auto pc = player();
  return element != nullptr && element->record() && pc && drop_cell(*pc, *element).has_value();
}

// Searches from the player's cell and direction for a free one. The answer is empty when none is
// found, which drop_item turns into a refusal.
std::optional<horizontal_t<int>> io_t::drop_cell(unit::player_unit_t& pc, const data::item_t& item) {
  // An item lies on one cell, whatever its record's object id.
  const data::unit_record_t record = item.record();
  const logic::placement_t placement{false, record.kind(), 1, record.id(), pc.owner()};
  const logic::free_cell_t found = logic::free_cell_near({pc.x, pc.z}, pc.dir, placement, false, nullptr);
  return found.found ? std::optional<horizontal_t<int>>(found.cell) : std::nullopt;
}

// Same conditions as item_use_state, for any item given by pointer, but both of that method's
// negative cases become false.
bool io_t::is_usable_item(const data::item_t* item) {
  if (item == nullptr) return false;
  if (item->record() && (item->record().kind() < 6 || item->record().kind() > 10)) return false;
  const data::skill_record_t skill = data::find_skill_record_by_id(item->id());
  const auto pc = player();
  return skill && skill.id() == item->id() && pc && logic::can_use_skill(*pc, skill);
}

bool io_t::item_check_54(const data::item_t* item) {
  if (item == nullptr || !carriable(item->record())) return false;
  const auto pc = player();
  return pc && logic::unit_passive25_ok(*pc);
}

// Besides being on the player's cell and not worn by anyone, the item must fit into the belongings
// and then be equippable by the active player.
bool io_t::can_pick_up_and_equip(const data::item_t* floor_item) {
  if (floor_item == nullptr || !player() || !find_floor_item(*floor_item)) return false;
  if (floor_item->is_equipment() && floor_item->wearer() != 0) return false;
  const data::item_list_t& list = data::belongings().peek();
  if (data::can_add(list, *floor_item) != data::list_code::accepted) return false;
  // The item as it would stand at the list's end, tested for the active player.
  data::item_list_t trial = list;
  // The check needs the item inside a list, so it is appended to a copy and the real belongings
  // stay untouched. With 5 belongings the trial holds 6 and the item is tested at index 5.
  trial.items.push_back(*floor_item);
  const std::size_t end = trial.items.size() - 1;
  return data::equip_check(trial, end, end, active_player()) == data::list_code::accepted;
}

bool io_t::can_pick_up(const data::item_t* floor_item) {
  if (floor_item == nullptr || !player() || !find_floor_item(*floor_item)) return false;
  if (floor_item->is_equipment() && floor_item->wearer() != 0) return false;
  return data::can_add(data::belongings().peek(), *floor_item) == data::list_code::accepted;
}

bool io_t::item_check_57(std::size_t index) {
  const data::item_t* element = loose_belonging(index);
  return element != nullptr && element->record();
}

bool io_t::check_58(const data::item_t* item) {
  return item != nullptr && item_is_valid(*item) && !data::belongings().peek().items.empty() && player() != nullptr;
}

bool io_t::has_trap(data::unit_record_t trap) { return player() && find_trap(trap); }

// An equal item is returned as soon as it is met, even if an earlier object already stacked with
// it. The first stacking one is only remembered and answered after the whole cell has been
// searched, so a stack never hides the exact item.
std::shared_ptr<unit::litem_t> io_t::find_floor_item(const data::item_t& item) {
  const auto pc = player();
  if (!pc) return nullptr;
  // The item itself where it lies, else the first that stacks with it.
  const object_test_t equal = is_item_equal(item);
  const object_test_t stacks = is_item_same_kind(item);
  std::shared_ptr<unit::litem_t> same_kind;
  for (const lower_ptr& lower : pc->owner()->lowers.lowers_in(pc->area())) {
    auto on_floor = std::dynamic_pointer_cast<unit::litem_t>(lower);
    if (!on_floor) continue;
    if (equal(*on_floor)) return on_floor;
    if (!same_kind && stacks(*on_floor)) same_kind = on_floor;
  }
  return same_kind;
}

// Looks only on the player's own cell and answers the first trap whose record equals the one asked
// for; an empty record finds none.
std::shared_ptr<unit::ltrap_t> io_t::find_trap(const data::unit_record_t& trap) {
  const auto pc = player();
  if (!pc || !trap) return nullptr;
  for (const lower_ptr& lower : pc->owner()->lowers.lowers_in(pc->area())) {
    auto found = std::dynamic_pointer_cast<unit::ltrap_t>(lower);
    if (found && found->record() == trap) return found;
  }
  return nullptr;
}

}  // namespace sorvane::battle
