/*
 * Regroups the party's valets around the player. Before the targets are computed, regroup_t moves
 * the real units to try out a formation, notes where each ended up and puts them all back; compute
 * later applies the noted place to each target. The formation is either the one saved in the
 * dungeon state or one built from the record's range, as a line or as a filled area. The last step
 * marks the saved formation as set, so that later regroups no longer overwrite it.
 */
#include "battle/actions/valet_regroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/logic/orderings.h"
#include "battle/logic/party_visitors.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/targets.h"
#include "battle/logic/unit_lift.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/little_endian.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {
namespace {

using cell = horizontal_t<int>;

// Index 0 points towards negative y and each step turns 45 degrees clockwise, so odd indices are
// the diagonals.
constexpr std::array<cell, 8> direction_vectors{cell{0, -1}, cell{1, -1}, cell{1, 0},  cell{1, 1},
                                                cell{0, 1},  cell{-1, 1}, cell{-1, 0}, cell{-1, -1}};
// Straight on, then alternately one step anticlockwise and clockwise, the reverse last.
constexpr std::array<int, 8> line_rotation{0, 7, 1, 6, 2, 5, 3, 4};
// Turns relative to the facing: straight on, the two sides, the two rear diagonals, the two front
// diagonals, and the reverse last.
constexpr std::array<int, 8> fill_rotation{0, 6, 2, 5, 3, 7, 1, 4};
constexpr std::int32_t whole_range_stream = 0x220000F0;
constexpr std::size_t range_at = 12;
constexpr int search_steps = 99;

// Callers add or subtract turns freely, so the sum may leave the table: -3 has to wrap to 5.
cell vector_of(int dir) { return direction_vectors[static_cast<std::size_t>(wrap_into(dir, 0, 8))]; }
int chebyshev(cell a, cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
int manhattan(cell a, cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

struct valet_entry_t {
  std::shared_ptr<unit::valet_unit_t> unit;
  unit_place_t saved;
  bool pending = false;
  bool placed = false;

  cell position() const { return {unit->x, unit->z}; }
};

// The work of one regroup on a battle.
class regroup_t {
 public:
  // Takes the valets that carry the type bit and have at least 1 HP, and saves their places before
  // anything moves; finish relies on those copies.
  regroup_t(system_t& battle, unit::unit_t& leader) : battle_(battle), g_{leader.x, leader.z}, f_(leader.dir) {
    const cell v = vector_of(f_);
    vx_ = v.x;
    vy_ = v.y;
    // The added quarter turn makes direction 0 a heading of 0: atan2(-1, 0) is minus half pi.
    // Direction 2 gives half pi.
    heading_ = std::atan2(static_cast<float>(vy_), static_cast<float>(vx_)) + 1.57079632679489662f;
    for (const auto& [id, held] : battle.units) {
      auto valet = std::dynamic_pointer_cast<unit::valet_unit_t>(held);
      if (!valet || (valet->type & 0x2u) == 0 || !(valet->hp() >= 1.0)) continue;
      valets_.push_back({valet, save_unit_place(*valet), false});
    }
  }

  bool usable(cell c) const {
    // The grid number is checked first, so that a cell off the map never reaches the walkability
    // test.
    return stratum::to_grid_no(c) != -1 && cell_walkable(floor_of(battle_), c) && !find_unit_at_cell(battle_, c);
  }
  // Writes into the live unit, not into a plan, so every path that places a valet has to end in
  // finish.
  static void place(valet_entry_t& entry, cell c, int dir) {
    entry.unit->x = c.x;
    entry.unit->z = c.y;
    entry.unit->dir = dir;
    entry.pending = false;
    entry.placed = true;
  }
  // The first usable cell of the placement search order for the facing around the centre.
  bool search_around(valet_entry_t& entry, cell centre, int search_dir, int dir) {
    // Starts at 1, so the centre itself is not offered; callers have tried it or know it is taken.
    // On failure the valet stays pending and unmoved.
    for (int i = 1; i <= search_steps; ++i) {
      const cell step = placement_offset(i, search_dir);
      if (step.x == unset_int) return false;
      const cell c = offset(centre, step);
      if (!usable(c)) continue;
      place(entry, c, dir);
      return true;
    }
    return false;
  }

  // Works in three passes over all valets: the exact saved cell, then a search around it, then a
  // search around the leader. Giving out the exact cells first keeps one valet's search from
  // taking a cell saved for another.
  void saved_formation() {
    const auto& saved = data::dungeon().get().valet_map;
    const auto saved_of = [&saved](const valet_entry_t& e) {
      const auto found = saved.find(e.unit->valet_id);
      return found == saved.end() ? nullptr : &found->second;
    };
    for (valet_entry_t& e : valets_) e.pending = true;
    for (valet_entry_t& e : valets_) {
      const data::cell_value_t* at = saved_of(e);
      if (at == nullptr) continue;
      const cell c = saved_cell(*at);
      if (c.x != unset_int && usable(c)) place(e, c, at->value);
    }
    for (valet_entry_t& e : valets_) {
      const data::cell_value_t* at = saved_of(e);
      if (!e.pending || at == nullptr) continue;
      const cell c = saved_cell(*at);
      if (c.x != unset_int) search_around(e, c, at->value, at->value);
    }
    for (valet_entry_t& e : valets_)
      if (e.pending) search_around(e, g_, f_, f_);
  }

  // False when the range shape has no cell.
  bool formation(const effect_record_t& record) {
    // The shape is edited below, so it works on a copy and the caller's record stays unchanged.
    effect_row_t copy{};
    std::copy_n(record.data(), copy.size(), copy.begin());
    effect_record_t shape(copy.data());
    // For this type the range comes from the record's first parameter, written over the copy's own
    // range field.
    if (record.type() == 55) {
      write_le<std::int32_t>(copy.data() + range_at, record.param(0));
      write_le<std::int32_t>(copy.data() + effect_record_t::stream_id_at, whole_range_stream);
    }
    const auto leader = battle_.find_unit(leader_id_);
    targets_t found;
    if (leader) collect_targets_seeded(found, shape, *leader, f_);
    std::vector<cell> cells = found.entries.empty() ? found.cells : found.entries.front().cells;
    if (cells.empty()) return false;

    // Valets with a negative number go last: 2, -1, 0 are ordered 0, 2, -1. The stable sort keeps
    // equals in their former order.
    const auto place = [](const valet_entry_t& e) { return e.unit->valet < 0 ? INT_MAX : e.unit->valet; };
    std::stable_sort(valets_.begin(), valets_.end(),
                     [&place](const valet_entry_t& a, const valet_entry_t& b) { return place(a) < place(b); });
    // Must run before the first valet moves, so that the map holds the party as it stood before
    // the regroup. It waits in fresh_ until finish stores it.
    if (!data::dungeon().get().valet_set) {
      std::map<std::int32_t, member_placement_t> placements;
      member_placements(battle_, placements);
      for (const auto& [id, at] : placements) fresh_[id] = {static_cast<std::uint32_t>(at.cell), at.facing};
      recorded_ = true;
    }
    const bool line = record.param(1) != 0;
    if (line)
      sort_in_rings(cells, g_, heading_);
    else
      sort_across_facing(cells, f_);
    // With 5 cells and 3 valets only the first 3 cells count, so the sorting has to come before
    // the cut. Valets beyond the cells are never pending and stay where they are.
    const std::size_t n = std::min(cells.size(), valets_.size());
    cells.resize(n);
    pairs_ = n;
    for (std::size_t k = 0; k < n; ++k) valets_[k].pending = true;
    if (line)
      line_formation();
    else
      range_fill(cells);
    // Whatever the chosen formation could not seat is searched for around its own cell, in line
    // mode too.
    for (std::size_t k = 0; k < n; ++k)
      if (valets_[k].pending) search_around(valets_[k], cells[k], f_, f_);
    return true;
  }

  // Builds a chain: each valet takes the best free neighbour of the one before, starting from the
  // leader. The lowest score wins, the sum of the turn penalty and the distance from the line
  // through the leader along the facing.
  void line_formation() {
    const auto& penalty = line_turn_penalties();
    const double norm = std::sqrt(static_cast<double>(vx_ * vx_ + vy_ * vy_));
    cell prev = g_;
    for (std::size_t k = 0; k < pairs_; ++k) {
      valet_entry_t& e = valets_[k];
      if (!e.pending) continue;
      bool found = false;
      double best = 0.0;
      cell winner{};
      for (std::size_t i = 0; i < line_rotation.size(); ++i) {
        const cell c = offset(prev, vector_of(f_ + line_rotation[i]));
        if (!usable(c)) continue;
        // The cross product over the length of the facing is the distance from the line. With the
        // leader at (5, 5) facing (0, -1), cell (6, 4) is 1 away; with a penalty of 0.25625 for
        // one step of turn it scores 1.25625, against 0 for (5, 4).
        const double off_line = std::abs(static_cast<double>(vx_ * (c.y - g_.y) - (c.x - g_.x) * vy_)) / norm;
        const double score = penalty[i] + off_line;
        // Strictly less, so on a tie the earlier rotation wins.
        if (!found || score < best) {
          found = true;
          best = score;
          winner = c;
        }
      }
      if (found) {
        place(e, winner, f_);
        prev = winner;
      } else if (chebyshev(e.position(), prev) <= 1) {
        prev = e.position();
      }
    }
  }

  // First gives each valet its own cell or the free neighbour of it closest to the leader, then
  // widens the search for those left over.
  void range_fill(const std::vector<cell>& cells) {
    int s = 1;
    for (std::size_t k = 0; k < pairs_; ++k) {
      valet_entry_t& e = valets_[k];
      if (!e.pending) continue;
      if (usable(cells[k])) {
        place(e, cells[k], f_);
        continue;
      }
      bool found = false;
      int nearest = 0;
      cell taken{};
      for (const int r : fill_rotation) {
        // The sign flips after each valet seated this way, mirroring the order of the turns. It
        // decides only between cells equally close to the leader, so such valets alternate sides.
        const cell c = offset(cells[k], vector_of(f_ + s * r));
        if (!usable(c)) continue;
        const int d = chebyshev(c, g_);
        if (!found || d < nearest) {
          found = true;
          nearest = d;
          taken = c;
        }
      }
      if (found) {
        place(e, taken, f_);
        s = -s;
      }
    }
    cell prev = g_;
    for (std::size_t k = 0; k < pairs_; ++k) {
      valet_entry_t& e = valets_[k];
      if (!e.pending) continue;
      // Tries around the previous leftover, then around the valet's own cell, both leaning towards
      // the leader, and finally around the leader, leaning towards that cell.
      if (!near_place(e, prev, g_) && !near_place(e, cells[k], g_)) near_place(e, g_, cells[k]);
      prev = e.pending ? cells[k] : e.position();
    }
  }

  // The usable cell nearest to b (Manhattan) on the rings 1 to 3 around a, scanned by rows.
  bool near_place(valet_entry_t& e, cell a, cell b) {
    for (int r = 1; r <= 3; ++r) {
      bool found = false;
      int nearest = 0;
      cell taken{};
      for (int y = a.y - r; y <= a.y + r; ++y) {
        for (int x = a.x - r; x <= a.x + r; ++x) {
          const cell c{x, y};
          // Only the edge of the square is looked at, since the smaller rings have covered the
          // inside. The first ring with a usable cell wins, even if a wider one has a cell closer
          // to b.
          if (chebyshev(c, a) != r || !usable(c)) continue;
          const int d = manhattan(c, b);
          if (!found || d < nearest) {
            found = true;
            nearest = d;
            taken = c;
          }
        }
      }
      if (found) {
        place(e, taken, f_);
        return true;
      }
    }
    return false;
  }

  // Step 6 and 7: the fresh party map kept, the result read and every valet put back.
  void finish(valet_placements_t& out) {
    if (recorded_ && !data::dungeon().get().valet_set) data::dungeon().get_mutable().valet_map = fresh_;
    for (valet_entry_t& e : valets_) {
      // Read before the restore, which undoes the trial position. A valet that was not placed gets
      // no entry.
      if (e.placed) out[e.unit->id()] = {e.unit->dir, e.unit->x, e.unit->z};
      restore_unit_place(*e.unit, e.saved);
    }
  }

  // Has to be set before formation runs, which looks the leader up by it.
  std::int32_t leader_id_ = 0;

 private:
  static cell saved_cell(const data::cell_value_t& at) {
    // A cell stored as -1 reads as 4294967295 here and counts as no cell.
    if (at.cell > static_cast<std::uint32_t>(INT_MAX)) return {unset_int, unset_int};
    return stratum::from_grid_no(static_cast<stratum::grid_no>(at.cell));
  }

  system_t& battle_;
  cell g_;
  int f_;
  int vx_ = 0;
  int vy_ = 0;
  float heading_ = 0.0f;
  std::vector<valet_entry_t> valets_;
  // How many valets at the front of the sorted list have a cell of their own; both fills stop
  // there.
  std::size_t pairs_ = 0;
  std::map<std::int32_t, data::cell_value_t> fresh_;
  bool recorded_ = false;
};

}  // namespace

const std::array<double, 8>& line_turn_penalties() {
  static const std::array<double, 8> table = [] {
    std::array<double, 8> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Index 1 and 2 are one step of turn, 3 and 4 two steps, and so on, which matches
      // line_rotation. The squares run 0, 0.25625, 1.025, 2.30625 and 4.1 for zero to four steps.
      const double q = static_cast<double>((i + 1) / 2) * 0.25 * std::sqrt(4.1);
      t[i] = q * q;
    }
    return t;
  }();
  return table;
}

// False means the range gave no cell; no valet has moved by then, so finish can be left out. A
// leader without a battle gives true and an empty result.
bool reposition_valets(valet_placements_t& out, unit::unit_t& leader, const effect_record_t& record) {
  out.clear();
  system_t* battle = leader.owner();
  if (battle == nullptr) return true;
  regroup_t work(*battle, leader);
  work.leader_id_ = leader.id();
  if (record.param(0) == saved_formation_id) {
    work.saved_formation();
  } else if (!work.formation(record)) {
    return false;
  }
  work.finish(out);
  return true;
}

bool repos_valet_t::global_before_compute(target_list& /*targets*/) {
  if (system == nullptr) return false;
  const auto hero = player(*system);
  if (!hero) return false;
  return reposition_valets(placements, *hero, record);
}

bool repos_valet_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = target.unit();
  const auto found = placements.find(unit.id());
  // A target without a noted place succeeds unchanged.
  if (found == placements.end()) return true;
  const valet_placement_t& at = found->second;
  unit.dir = at.facing;
  unit.x = at.x;
  unit.z = at.y;
  subject.direction = at.facing;
  // Taken after the move, so that it covers the new cells.
  subject.cells_after = unit.area();
  subject.hit = 2;
  return true;
}

void repos_valet_t::global_after_compute(target_list& /*targets*/, std::int32_t /*eligible*/) {
  if (system == nullptr) return;
  // Every party unit starts its walked cells afresh: the valets in their AI records, the player in
  // its own record.
  for (const auto& [id, unit] : system->units)
    if (unit && ally_flags(*unit) != 0) log_of(*unit).history_reset_turn = system->turn;
  // From here on finish leaves the saved map alone.
  data::dungeon().get_mutable().valet_set = true;
}

}  // namespace sorvane::battle::logic
