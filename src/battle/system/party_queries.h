// The questions the rules, the AI, the scene and the script commands ask the battle object over its
// units and its party: who the player is, who walks ahead of or behind a valet, how many party
// members stand, whether enemies remain, which cells hold flagged units or record-1015 objects, and
// where the floor's exit trap lies. Entries without a live unit never match.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
class player_unit_t;
class ltrap_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle {

class system_t;
using unit_ptr = std::shared_ptr<unit::unit_t>;

// Over units, from the lowest id.
unit_ptr find_player_entry(system_t& battle);
unit_ptr find_first_player(system_t& battle);
// Calls back for every other player-type unit; entries holding no unit are erased on the way.
void for_each_other_player(system_t& battle, const unit::unit_t& unit,
                           const std::function<void(unit::unit_t&)>& callback);
std::int32_t count_enemies(const system_t& battle);
// The first unit whose type has bit 0x200 (a boss) and that stands.
unit_ptr find_living_0x200(const system_t& battle);
unit_ptr find_first_enemy_side(const system_t& battle);

// Over the party.
std::int32_t count_living_party(system_t& battle);
// The entry of the valet: under its place when that entry is this valet, else the first entry that
// is; the end when there is none.
std::map<std::int32_t, std::weak_ptr<unit::unit_t>>::iterator find_party_entry(system_t& battle,
                                                                               const unit::unit_t& valet);

// The player (cached in player_cache), its id (0 without one) and its own list of a kind.
std::shared_ptr<unit::player_unit_t> player(system_t& battle);
std::int32_t player_id(system_t& battle);
std::vector<std::int32_t> player_list(system_t& battle, int kind);

// The nearest valet ahead in the party (alive only with the flag), else the player (with
// player_needs_hp only when its HP is at least 1).
unit_ptr party_ahead_of(system_t& battle, const unit::unit_t& valet, bool player_needs_hp, bool alive_only);
unit_ptr party_ahead_of_unit(system_t& battle, const unit::unit_t& unit);
// The nearest valet behind (never the player).
unit_ptr party_behind_of(system_t& battle, const unit::unit_t& valet, bool alive_only);
unit_ptr party_first(system_t& battle, bool alive_only);
// Party entries whose valet stands; prunes gone entries unless a walk is in progress.
std::int32_t living_party_count(system_t& battle);
// -1 for the player, the default for a non-party unit, else its slot (the default when absent).
std::int32_t party_slot_of(const system_t& battle, const unit::unit_t& unit, std::int32_t fallback);

bool valet_present(const system_t& battle, std::int32_t valet_id, bool alive_only);
unit_ptr valet_by_id(const system_t& battle, std::int32_t valet_id, bool alive_only);
unit_ptr first_living_valet(system_t& battle);
unit_ptr first_living_member(system_t& battle);

// True while turn <= 1, else while some enemy-side unit stands.
bool is_stay_enemy(const system_t& battle);

// Sorted grid numbers of the units whose record has bit 1 in byte 70, and of the floor objects of
// record 1015; built on use, dropped by the rules that change them.
const std::vector<std::int32_t>& flagged_unit_cells(system_t& battle);
void drop_flagged_unit_cells(system_t& battle);
const std::vector<std::int32_t>& lower1015_cells(system_t& battle);
void drop_lower1015_cells(system_t& battle);
bool area_has_lower1015(system_t& battle, const stratum::cell_rect_t& area);

struct exit_trap_t {
  std::shared_ptr<unit::ltrap_t> trap;
  std::int32_t kind = 0;
  std::int32_t number = 0;
  std::int32_t value = 0;
  bool flag = false;
};
// The exit trap over the floor objects of trap class 2 (0x80000003, 5 and 7 win at once, a later
// 0x80000002 replaces an earlier one, 0x80000001 holds only without a 0x80000002 before it).
exit_trap_t find_exit_trap(system_t& battle, const exit_trap_t& request);
// The exit trap for a request of no result yet ({-1, 0, 0, false}): kind 4 and the trap's number
// when the floor has one, else kind -1 and no trap.
exit_trap_t exit_target(system_t& battle);

}  // namespace sorvane::battle
