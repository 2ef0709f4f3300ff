#include "battle/system/reward_pile.h"

#include <algorithm>
#include <array>
#include <set>

#include "battle/logic/dungeon_streams.h"
#include "battle/logic/placement.h"
#include "battle/system/cell_choice.h"
#include "battle/system/item_show.h"
#include "battle/system/reward_rolls.h"
#include "battle/system/setup_routines.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/lower.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

struct item_less_t {
  bool operator()(const data::item_t& a, const data::item_t& b) const { return a.less(b); }
};

struct slot_t {
  std::set<data::item_t, item_less_t> items;
  std::size_t target = 0;
  bool open = true;
};

// The integer game variable of the reward grade (1 to 3).
constexpr std::int64_t reward_grade_variable = 13;
constexpr int slot_count = 8;
constexpr int max_rounds = 100;
// Target sizes of the slots by grade 1 to 3.
constexpr std::array<std::array<std::size_t, slot_count>, 3> targets = {{
    {3, 0, 0, 2, 1, 1, 1, 1},
    {3, 3, 0, 2, 1, 0, 0, 0},
    {2, 2, 2, 2, 1, 0, 0, 0},
}};
// The slots laid out, nine entries a grade.
constexpr std::array<std::array<int, 9>, 3> layout = {{
    {4, 5, 6, 0, 0, 0, 7, 3, 3},
    {4, 1, 1, 0, 0, 0, 1, 3, 3},
    {4, 1, 1, 0, 0, 2, 2, 3, 3},
}};
// The fixed items of slots 5 to 7.
constexpr std::int32_t fixed_items[3] = {0x21000060, 0x21000061, 0x21000062};
// The rare ids of the first maze table.
constexpr std::int32_t rare_first = 0x6300001;
constexpr std::uint32_t rare_count = 8;

// The reward record of an id, when a record has exactly that id.
data::unit_record_t reward_record(std::int32_t id) {
  const data::unit_record_t record = data::find_unit_record(id);
  return record && record.id() == id ? record : data::unit_record_t{};
}

// The slot of a drawn record, or -1.
int slot_of(const data::unit_record_t& record, int grade, const std::array<data::unit_record_t, 3>& rewards) {
  switch (record.kind()) {
    case 7:
      for (int i = 0; i < grade; ++i) {
        const data::unit_record_t& reward = rewards[static_cast<std::size_t>(i)];
        if (reward && record.at<std::int32_t>(24) == reward.at<std::int32_t>(20)) return i;
      }
      return -1;
    case 8:
      return 3;
    case 9:
      return 4;
    case 10:
      for (int i = 0; i < 3; ++i)
        if (record.id() == fixed_items[i]) return 5 + i;
      return -1;
    default:
      return -1;
  }
}

// An item of a drawn record: equipment unworn (count 0), others one piece.
data::item_t reward_item(const data::unit_record_t& record) {
  data::item_t item(record, 0);
  if (item.is_equipment()) item.set_owner(0);
  return item;
}

// Places the item on a free cell near the centre and shows it; true when shown.
bool place_and_show(system_t& battle, const data::item_t& item, horizontal_t<int> centre, int facing) {
  const data::unit_record_t record = item.record();
  const logic::free_cell_t found =
      logic::free_cell_near(centre, facing, record_placement(battle, record, false), false, nullptr);
  if (!found.found) return false;
  const spawned_t<unit::litem_t> made = put_item(battle, record, found.cell, item, {}, true);
  return made.object && show_floor_item(battle, made.object);
}

// The first room's centre; without a room (room_rect gives zeros) the grid's centre.
horizontal_t<int> pile_centre(const system_t& battle) {
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  if (grid == nullptr) return {0, 0};
  const stratum::cell_rect_t r = battle.stratum->room_rect(0);
  if (r == stratum::cell_rect_t{0, 0, 0, 0}) return {grid->width / 2, grid->height / 2};
  return {r.x0 + (r.x1 - r.x0 - 1) / 2, r.y0 + (r.y1 - r.y0 - 1) / 2};
}

}  // namespace

std::int32_t add_reward_item(system_t& battle, std::int32_t facing, std::int32_t token, std::int32_t x, std::int32_t z,
                             float rate) {
  const Xorshift::xorshift_t<64> saved_item = battle.ritem;
  const Xorshift::xorshift_t<64> saved_acquisition = battle.racq;

  if (x == unset_coordinate || z == unset_coordinate) {
    // An unset cell centres the pile on the first room (the grid's centre on a floor without one).
    const horizontal_t<int> centre = pile_centre(battle);
    x = centre.x;
    z = centre.y;
  }
  if (facing < 0 || facing > 7) facing = 4;
  const int grade = std::clamp(data::get_variable(reward_grade_variable), 1, 3);
  const std::array<data::unit_record_t, 3> rewards = {reward_record(10), reward_record(20), reward_record(30)};

  std::array<slot_t, slot_count> slots;
  for (int i = 0; i < slot_count; ++i)
    slots[static_cast<std::size_t>(i)].target =
        targets[static_cast<std::size_t>(grade - 1)][static_cast<std::size_t>(i)];
  for (int round = 0; round < max_rounds; ++round) {
    for (const data::unit_record_t& record : draw_appearing_units(battle, std::nullopt)) {
      const int slot = slot_of(record, grade, rewards);
      if (slot >= 0 && slots[static_cast<std::size_t>(slot)].open)
        slots[static_cast<std::size_t>(slot)].items.insert(reward_item(record));
    }
    bool any_open = false;
    for (slot_t& slot : slots) {
      slot.open = slot.items.size() < slot.target;
      any_open = any_open || slot.open;
    }
    if (!any_open) break;
  }

  const horizontal_t<int> centre{x, z};
  for (const int index : layout[static_cast<std::size_t>(grade - 1)]) {
    slot_t& slot = slots[static_cast<std::size_t>(index)];
    while (!slot.items.empty()) {
      const data::item_t item = *slot.items.begin();
      slot.items.erase(slot.items.begin());
      if (place_and_show(battle, item, centre, facing)) break;
    }
  }

  if (rate >= 1.1920929e-7f) {
    const double chance =
        (battle.difficulty ? static_cast<double>(battle.difficulty.at<float>(92)) : 1.0) * rate * 0.01;
    if (chance > 0 && (chance >= 1 || battle.ritem.next32() / 4294967296.0 < chance)) {
      const std::int32_t id = rare_first + static_cast<std::int32_t>(battle.ritem.uniform_below(rare_count));
      const data::unit_record_t record = reward_record(id);
      if (record) place_and_show(battle, reward_item(record), centre, facing);
    }
  }

  std::int32_t result = 0;
  if (token != 0) {
    if (const std::int32_t k = kotodama_check(battle, token, true); k != 0) {
      result = (k >> 20) & 0xF;
    } else if (data::get_variable(data::var::youkon) < youkon_maximum() && battle.floor && battle.floor->record) {
      // The special rate is 100 percent: the token always stands for the floor's youkon.
      // The roll is taken on the youkon stream (its record marked changed) and always hits.
      (void)logic::stream_word(logic::dungeon_stream::youkon);
      const std::int8_t amount = battle.floor->record.at<std::int8_t>(93);
      result = amount > 0 ? -amount : 0;
    }
  }
  battle.ritem = saved_item;
  battle.racq = saved_acquisition;
  return result;
}

}  // namespace sorvane::battle
