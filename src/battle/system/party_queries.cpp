/*
 * Answers questions about a battle by scanning its containers: `units`, which holds strong
 * pointers, and `party` and `valets`, whose weak pointers must be locked and may come back empty.
 * Player lookups try a weak cache before they scan the units. The walks ahead, behind and to the
 * first valet hold an iterator into the party, so they raise its depth counter, which keeps a
 * nested walk_party from erasing entries. The two cell lists are built on first request and stay
 * as they are until their drop function is called.
 */
#include "battle/system/party_queries.h"

#include <algorithm>

#include "battle/logic/unit_queries.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle {
namespace {

// The threshold is a whole point, so a unit left with 0.5 HP already counts as fallen.
bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }

// Raises the walk depth while a query walks the party, so nothing prunes the map under it.
struct walk_depth_t {
  explicit walk_depth_t(system_t& battle) : depth(battle.party_depth) { ++depth; }
  ~walk_depth_t() { --depth; }
  // A copy would lower the counter a second time without having raised it, so copying is ruled
  // out.
  walk_depth_t(const walk_depth_t&) = delete;
  walk_depth_t& operator=(const walk_depth_t&) = delete;
  std::int32_t& depth;
};

// Returns a shared pointer, so the unit found stays alive for the caller even if its map entry is
// erased afterwards.
template <class Predicate>
unit_ptr first_unit(const system_t& battle, Predicate predicate) {
  for (const auto& [id, unit] : battle.units)
    if (unit && predicate(*unit)) return unit;
  return nullptr;
}

std::int32_t grid_number(const unit::unit_t& unit) { return cell_key(unit.x, unit.z); }

}  // namespace

unit_ptr find_player_entry(system_t& battle) {
  return first_unit(battle, [](const unit::unit_t& u) { return (u.type & 0x01u) != 0; });
}

unit_ptr find_first_player(system_t& battle) { return find_player_entry(battle); }

void for_each_other_player(system_t& battle, const unit::unit_t& unit,
                           const std::function<void(unit::unit_t&)>& callback) {
  for (auto it = battle.units.begin(); it != battle.units.end();) {
    if (!it->second) {
      it = battle.units.erase(it);
      continue;
    }
    // The copy keeps the unit alive and the iterator moves on before the call, so the callback may
    // erase the entry of the unit it is given. The entry after it must stay, because the iterator
    // already points there.
    const unit_ptr other = it->second;
    ++it;
    if ((other->type & 0x01u) != 0 && other.get() != &unit) callback(*other);
  }
}

// HP is not looked at, so a fallen enemy still in the map counts; is_stay_enemy is the test that
// asks for a standing one.
std::int32_t count_enemies(const system_t& battle) {
  std::int32_t count = 0;
  for (const auto& [id, unit] : battle.units)
    if (unit && (unit->type & 0xFF00u) != 0) ++count;
  return count;
}

unit_ptr find_living_0x200(const system_t& battle) {
  const auto found = logic::find_next_flagged_unit(battle.units);
  return found != battle.units.end() ? found->second : nullptr;
}

unit_ptr find_first_enemy_side(const system_t& battle) {
  return first_unit(battle, [](const unit::unit_t& u) { return (u.type & 0xFF00u) != 0; });
}

// Skips expired entries without erasing them, so it can run while a walk holds an iterator into
// the party.
std::int32_t count_living_party(system_t& battle) {
  std::int32_t count = 0;
  for (const auto& [place, weak] : battle.party)
    if (const unit_ptr valet = weak.lock(); valet && alive(*valet)) ++count;
  return count;
}

std::map<std::int32_t, std::weak_ptr<unit::unit_t>>::iterator find_party_entry(system_t& battle,
                                                                               const unit::unit_t& valet) {
  if (const auto* v = dynamic_cast<const unit::valet_unit_t*>(&valet)) {
    // The direct lookup is only a shortcut: the entry under that key may belong to another valet,
    // so its address is compared before it is accepted, and otherwise the whole party is scanned.
    auto it = battle.party.find(v->valet);
    if (it != battle.party.end() && it->second.lock().get() == &valet) return it;
  }
  return std::find_if(battle.party.begin(), battle.party.end(),
                      [&valet](const auto& entry) { return entry.second.lock().get() == &valet; });
}

std::shared_ptr<unit::player_unit_t> player(system_t& battle) {
  if (auto cached = battle.player_cache.lock()) return cached;
  auto found = std::dynamic_pointer_cast<unit::player_unit_t>(find_player_entry(battle));
  // A failed search stores an empty pointer, so the next call searches again. The cache does not
  // own the player and expires with it.
  battle.player_cache = found;
  return found;
}

std::int32_t player_id(system_t& battle) {
  const auto p = player(battle);
  return p ? p->id() : 0;
}

std::vector<std::int32_t> player_list(system_t& battle, int kind) {
  std::vector<std::int32_t> out;
  const auto p = player(battle);
  if (!p) return out;
  std::vector<unit::list_entry_t> entries;
  p->append_for(entries, kind, 0);
  for (const unit::list_entry_t& entry : entries) out.push_back(entry.id);
  return out;
}

// With places 1, 2 and 3, asking from 3 with alive_only while 2 has fallen gives the valet at 1;
// asking from 1 falls through to the player.
unit_ptr party_ahead_of(system_t& battle, const unit::unit_t& valet, bool player_needs_hp, bool alive_only) {
  {
    const walk_depth_t depth(battle);
    // A unit without an entry gives the end iterator, so the walk then starts from the last valet
    // of the party.
    auto it = find_party_entry(battle, valet);
    while (it != battle.party.begin()) {
      --it;
      const unit_ptr ahead = it->second.lock();
      if (ahead && (!alive_only || alive(*ahead))) return ahead;
    }
  }
  const auto p = player(battle);
  if (p && player_needs_hp && !alive(*p)) return nullptr;
  return p;
}

unit_ptr party_ahead_of_unit(system_t& battle, const unit::unit_t& unit) {
  // Units that are not valets are turned away here, since party_ahead_of would treat them as
  // standing behind the whole party.
  if ((unit.type & 0x02u) == 0 || dynamic_cast<const unit::valet_unit_t*>(&unit) == nullptr) return nullptr;
  return party_ahead_of(battle, unit, true, true);
}

unit_ptr party_behind_of(system_t& battle, const unit::unit_t& valet, bool alive_only) {
  const walk_depth_t depth(battle);
  auto it = find_party_entry(battle, valet);
  // The end iterator must not be advanced, so a unit without an entry has nobody behind it, unlike
  // in party_ahead_of.
  if (it == battle.party.end()) return nullptr;
  for (++it; it != battle.party.end(); ++it) {
    const unit_ptr behind = it->second.lock();
    if (behind && (!alive_only || alive(*behind))) return behind;
  }
  return nullptr;
}

unit_ptr party_first(system_t& battle, bool alive_only) {
  const walk_depth_t depth(battle);
  for (const auto& [place, weak] : battle.party) {
    const unit_ptr valet = weak.lock();
    if (valet && (!alive_only || alive(*valet))) return valet;
  }
  return nullptr;
}

std::int32_t living_party_count(system_t& battle) {
  // Inside another walk the entries are only read; at depth 0 walk_party is the outermost walk and
  // erases the expired ones as it counts. The number is the same either way.
  if (battle.party_depth > 0) return count_living_party(battle);
  std::int32_t count = 0;
  battle.walk_party([&count](unit::unit_t& valet) {
    if (alive(valet)) ++count;
    // Returning true would end the walk at this valet and cut the count short.
    return false;
  });
  return count;
}

std::int32_t party_slot_of(const system_t& battle, const unit::unit_t& unit, std::int32_t fallback) {
  if ((unit.type & 0x01u) != 0) return -1;
  if ((unit.type & 0xFFu) == 0) return fallback;
  // The slots are keyed by unit id, not by the valet id that valet_by_id takes.
  auto it = battle.party_slot.find(unit.id());
  return it == battle.party_slot.end() ? fallback : it->second;
}

unit_ptr valet_by_id(const system_t& battle, std::int32_t valet_id, bool alive_only) {
  if (valet_id == 0) return nullptr;
  auto it = battle.valets.find(valet_id);
  if (it == battle.valets.end()) return nullptr;
  unit_ptr valet = it->second.lock();
  if (valet && alive_only && !alive(*valet)) return nullptr;
  return valet;
}

bool valet_present(const system_t& battle, std::int32_t valet_id, bool alive_only) {
  return valet_by_id(battle, valet_id, alive_only) != nullptr;
}

unit_ptr first_living_valet(system_t& battle) { return party_first(battle, true); }

// The player is considered only when no valet of the party stands, and is returned only with at
// least 1 HP.
unit_ptr first_living_member(system_t& battle) {
  if (unit_ptr valet = first_living_valet(battle)) return valet;
  const auto p = player(battle);
  return p && alive(*p) ? p : nullptr;
}

bool is_stay_enemy(const system_t& battle) {
  // Up to turn 1 the answer does not depend on the units at all, so it is true even on a floor
  // without enemies.
  if (battle.turn <= 1) return true;
  return first_unit(battle, [](const unit::unit_t& u) { return (u.type & 0xFF00u) != 0 && alive(u); }) != nullptr;
}

// The reference points into the battle's cache and dangles once drop_flagged_unit_cells is called.
// A unit that moves after the build keeps its old cell in the list until then.
const std::vector<std::int32_t>& flagged_unit_cells(system_t& battle) {
  if (!battle.flagged_cells) {
    auto cells = std::make_unique<std::vector<std::int32_t>>();
    for (const auto& [id, unit] : battle.units)
      if (unit && unit->record() && (unit->record().at<std::uint8_t>(70) & 0x02) != 0)
        cells->push_back(grid_number(*unit));
    std::sort(cells->begin(), cells->end());
    battle.flagged_cells = std::move(cells);
  }
  return *battle.flagged_cells;
}

void drop_flagged_unit_cells(system_t& battle) { battle.flagged_cells.reset(); }

const std::vector<std::int32_t>& lower1015_cells(system_t& battle) {
  if (!battle.lower1015_cells_cache) {
    auto cells = std::make_unique<std::vector<std::int32_t>>();
    for (const lower_index_t::entry_t& entry : battle.lowers.entries())
      if (entry.lower && entry.lower->record_id() == 1015) cells->push_back(cell_key(entry.lower->x, entry.lower->z));
    std::sort(cells->begin(), cells->end());
    battle.lower1015_cells_cache = std::move(cells);
  }
  return *battle.lower1015_cells_cache;
}

void drop_lower1015_cells(system_t& battle) { battle.lower1015_cells_cache.reset(); }

// The upper bounds are exclusive: x0 = 2, x1 = 4, y0 = 5, y1 = 6 tests the cells (2, 5) and (3,
// 5), and an area of no width or height gives false.
bool area_has_lower1015(system_t& battle, const stratum::cell_rect_t& area) {
  const std::vector<std::int32_t>& cells = lower1015_cells(battle);
  // The list is sorted as signed numbers (an off-grid object is -1): searched the same way.
  const auto holds = [&cells](std::int32_t key) { return std::binary_search(cells.begin(), cells.end(), key); };
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (holds(cell_key(x, y))) return true;
  return false;
}

exit_trap_t find_exit_trap(system_t& battle, const exit_trap_t& request) {
  // Starting from the request means that its kind, number, value and flag come back unchanged when
  // no trap matches; value and flag are kept even when one does.
  exit_trap_t result = request;
  result.trap.reset();
  for (const lower_index_t::entry_t& entry : battle.lowers.entries()) {
    auto trap = std::dynamic_pointer_cast<unit::ltrap_t>(entry.lower);
    if (!trap || !trap->record() || trap->record().at<std::int32_t>(20) != 2) continue;
    // Compared as unsigned because these numbers have the top bit set and would be negative in the
    // signed field.
    const auto number = static_cast<std::uint32_t>(trap->no);
    const auto take = [&] {
      result.trap = trap;
      result.kind = 4;
      result.number = trap->no;
    };
    if (number == 0x80000001u) {
      // The number may also come from the request, so a request already carrying 0x80000002 keeps
      // these traps out as well. Among several 0x80000001 traps the last one is taken.
      if (static_cast<std::uint32_t>(result.number) != 0x80000002u) take();
    } else if (number == 0x80000002u) {
      take();
    } else if (number == 0x80000003u || number == 0x80000005u || number == 0x80000007u) {
      take();
      break;
    }
  }
  return result;
}

exit_trap_t exit_target(system_t& battle) { return find_exit_trap(battle, {nullptr, -1, 0, 0, false}); }

}  // namespace sorvane::battle
