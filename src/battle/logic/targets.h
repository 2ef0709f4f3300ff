// Where a use of a skill, item or basic attack is aimed and what it hits: the range of the use (a
// "btRange" shape, a whole-floor or party range) narrowed by the aim rules, and one entry per aimed
// target with the cells its hit covers and the units standing there that qualify.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/logic/range_table.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

using cell_list_t = std::vector<horizontal_t<int>>;
using unit_ptr = std::shared_ptr<unit::unit_t>;

class targets_t {
 public:
  struct entry_t {
    stratum::cell_rect_t area;
    cell_list_t cells;
    std::vector<unit_ptr> units;
  };

  targets_t() = default;
  targets_t(targets_t&&) noexcept = default;
  targets_t& operator=(targets_t&&) noexcept = default;
  targets_t(const targets_t&) = delete;
  targets_t& operator=(const targets_t&) = delete;

  std::vector<entry_t> entries;
  cell_list_t cells;
  bool single = false;
  bool to_far_end = false;
  bool undirected = false;
};

// The area action of a use: its id and the seed of its random cell choice.
struct area_action_t {
  std::int32_t id = 0;
  std::int32_t reserved = 0;
  std::uint64_t seed = 0;
};
inline constexpr std::uint64_t standard_area_seed = (std::uint64_t{0x139408d} << 32) | 0xcbbf7a44u;

// Special range and area ids.
inline constexpr std::int32_t whole_floor_id = 0x220000f0;
inline constexpr std::int32_t basic_area_id = 0x220000f1;
inline constexpr std::int32_t aimed_unit_id = 0x220000f2;
inline constexpr std::int32_t whole_floor_but_user_id = 0x220000f5;
inline constexpr std::int32_t random_cell_id = 0x220000f6;
inline constexpr std::int32_t random_unit_cell_id = 0x220000f7;
inline constexpr std::int32_t party_id = 0x220000f8;
inline constexpr std::int32_t party_blocks_id = 0x220000f9;
inline constexpr std::int32_t player_and_party_id = 0x220000fa;
inline constexpr std::int32_t floor_set_id = 0x220000fb;
inline constexpr std::int32_t basic_attack_range_id = 0x22ffffff;

// What the qualifying units of a use are judged by.
struct use_context_t {
  unit::unit_t* user = nullptr;
  bool commit_flag = false;
  data::skill_record_t skill;
  bool line_check = false;
};

// What one target collection judges the units of the floor by: the use, the side filter its action
// asks for and the cells of the action's area.
struct target_context_t {
  const use_context_t& use;
  int filter = 0;
  const cell_list_t& cells;
};
// The unit stands in the relation to the acting unit that the filter asks for.
bool target_side_test(const target_context_t& context, const unit::unit_t& unit);
// The unit's area lies in the action's area.
bool target_area_test(const target_context_t& context, const unit::unit_t& unit);
// Alive and passing both tests.
bool accepts_target(const target_context_t& context, const unit::unit_t& unit);
// The units of the map, in id order, that the context accepts; the other form leaves out the acting
// unit.
void collect_targets(const target_context_t& context, std::vector<unit_ptr>& out,
                     const std::map<std::int32_t, unit_ptr>& units);
void collect_other_targets(const target_context_t& context, std::vector<unit_ptr>& out,
                           const std::map<std::int32_t, unit_ptr>& units);

range_key_t range_key_of(const range_key_t& explicit_key, const data::skill_record_t& skill, unit::unit_t& user);
// The living units of the battle, in unit-map order, that are candidates and in reach of the cells.
std::vector<unit_ptr> units_in_cells(const use_context_t& context, const cell_list_t& cells, bool include_flag);
// The cells of an area in row order.
cell_list_t area_cells(const stratum::cell_rect_t& area);

void collect_targets(targets_t& out, const data::skill_record_t& skill, const range_key_t& explicit_key,
                     bool line_check, unit::unit_t& user, int dir, bool use_flag, bool commit_flag, bool preview_flag,
                     const area_action_t& area);
// The preview form: the random area ids are taken as the whole range, with the standard seed.
void collect_targets_seeded(targets_t& out, const data::skill_record_t& skill, unit::unit_t& user, int dir);
// The preview form from another cell (where a thrown thing would land): the user's passives and kind
// still shape the range, but the shape starts at the cell. The user's line test is not applied, as
// the line would run from the user and not from the cell.
void collect_targets_seeded_from(targets_t& out, const data::skill_record_t& skill, unit::unit_t& user,
                                 horizontal_t<int> origin, int dir);
// The AI's form.
void collect_targets_with(targets_t& out, const data::skill_record_t& skill, const area_action_t& area,
                          unit::unit_t& user, int dir, bool use_flag, bool commit_flag);

// The offsets of the first passive-59 entry whose range adds cells, for the player using a skill
// with byte 80 bit 0x80 (empty otherwise).
offset_list_t extra_area_offsets(unit::unit_t& user, const data::skill_record_t& skill, int dir);

}  // namespace sorvane::battle::logic
