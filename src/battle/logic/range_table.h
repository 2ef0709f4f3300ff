// The reach shapes of skills, item uses and basic attacks: the "btRange" document read once, the
// lookup of one shape for an action and a user size, and the offsets of a shape turned to one of
// the eight facings (or its line subset, or the union over all facings).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "stratum/horizontal.h"

namespace sorvane::battle::unit {
class unit_t;
struct basic_attack_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

using offset_list_t = std::vector<horizontal_t<int>>;

// The offset that stands for a line subset left empty: it lies outside every floor.
inline constexpr horizontal_t<int> no_line_offset{-32768, -32768};

// Option bits of a table entry.
enum range_option : std::uint32_t {
  range_without_user = 0x1,
  range_carried = 0x2,
  range_connected = 0x100,
  range_terrain = 0x200,
  range_room_bound = 0x400,
  range_distance_cut = 0x800,
  range_modified = 0x1000,
  range_to_far_end = 0x4000,
  range_farthest = 0x2000,
  range_keep_walls = 0x8000,
  range_by_party = 0x10000,
  range_mirrored = 0x20000,
};

struct rangeinf_t {
  // A shape, shared between entries by references; never changed once loaded.
  struct offsets_t {
    std::unique_ptr<std::array<offset_list_t, 8>> per_dir;  // slots 0 (N) and 1 (NE) as stored
    std::array<offset_list_t, 2> merged;                    // the full list and the line list
  };

  std::int32_t group = 0;
  std::int32_t size = 0;
  std::uint32_t option = 0;
  std::shared_ptr<const offsets_t> offsets;

  // Caches of this entry alone (its size decides the turning shift): the line subset, the turned
  // slots and the unions, each by lines_only.
  mutable std::shared_ptr<const offsets_t> lines;
  mutable std::array<std::array<std::optional<offset_list_t>, 8>, 2> turned;
  mutable std::array<std::optional<offset_list_t>, 2> unions;
};

using range_table_t = std::map<std::pair<std::int32_t, std::int32_t>, std::shared_ptr<const rangeinf_t>>;

// The key of a use's range: the group, the user's range modifiers (passive-86 record -> count) and
// whether the shape is never cut to its lines.
struct range_key_t {
  std::int32_t id = 0;
  std::map<const std::uint8_t*, std::int32_t> modifiers;
  bool fixed = false;
};
range_key_t key_of(const unit::basic_attack_t& attack);

// Fills a table from a "btRange" image; nothing (or a root that is not an object) leaves it empty.
range_table_t parse_range_table(const std::vector<std::uint8_t>* file);

}  // namespace sorvane::battle::logic

namespace sorvane::data {
// The process-wide table, loaded from the data file on the first call after the start or a reset of
// the game data.
const battle::logic::range_table_t& load_range_table();
// Empties it so that the next call loads again (the game data's reset does this once it was loaded).
void reset_range_table();
}  // namespace sorvane::data

namespace sorvane::battle::logic {

// How far from its user's first cell, along either axis, any offset of the process-wide table can
// reach in any facing (the turning and mirroring of a footprint included; the line sentinel left out,
// as the unions over all facings never hold it): no reach over all facings goes farther.
std::int32_t largest_range_reach();

// Lookup with the size, party and modifier fallbacks; null when nothing fits.
const rangeinf_t* find_range(const range_key_t& key, std::int32_t size);
// The offsets of one direction, row-sorted and distinct; empty for a null entry or a dir outside 0..7.
offset_list_t range_offsets(const rangeinf_t* entry, bool lines_only, int dir);
// The union over the eight directions (empty when it is only the no-line offset).
offset_list_t range_offsets_all(const rangeinf_t* entry, bool lines_only);
offset_list_t range_offsets_of(const range_key_t& key, bool lines_only, int dir);
offset_list_t range_offsets_all_of(const range_key_t& key, std::int32_t size, bool lines_only);
// The size-1 offsets of the range id in dir appended to (or made) the list when not empty.
bool append_range_offsets(offset_list_t& list, std::int32_t range_id, int dir);

// Sorting by row (y, then x) and dropping duplicates.
void sort_rows_unique(offset_list_t& cells);

}  // namespace sorvane::battle::logic
