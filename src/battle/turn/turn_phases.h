// The phases of a turn after the player's action: the fixed tables of (stage, side) pairs, which
// units are candidates of a phase, and the orders in which the valets and the enemies of one phase
// act. Sides 0 and 1 are the valets' first and second cycle, 2 and 3 the enemies'; stage 4 is the
// check that opens a second cycle, stages 1 to 3 go to the AI as its step budget.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

struct phase_t {
  int stage = 0;
  int side = 0;
  friend bool operator==(const phase_t&, const phase_t&) = default;
};

inline constexpr int second_cycle_check = 4;

// An ordinary turn and a catch-up turn (two copies of one table), the valets' follow phase alone,
// and none at all.
std::span<const phase_t> normal_phases();
std::span<const phase_t> catch_up_phases();
std::span<const phase_t> follow_phases();
std::span<const phase_t> no_phases();

inline bool valet_side(int side) { return side == 0 || side == 1; }
inline bool second_cycle(int side) { return side == 1 || side == 3; }

// Whether a valet or enemy takes part in a phase: not a unit without turns (byte 70 bit 0x2), not an
// AI unit that has had its turn in a catch-up pass or must skip it while hostile, not one whose
// passive-28 counter is negative unless exempt (type bit 0x2), and not one that acted already.
bool is_phase_candidate(unit::unit_t& unit, bool catch_up, const std::set<std::int32_t>& acted_units);
// The same for a unit known to be a valet or an enemy, whose logic record is its AI record: the
// counter is read there without asking the unit's kind again; whether it acted is given.
bool is_npc_phase_candidate(unit::unit_t& unit, bool catch_up, bool acted);

using candidate_list_t = std::vector<std::weak_ptr<unit::unit_t>>;

// The valets of a phase: units that overlap another first, then by party slot.
class valet_order_t {
 public:
  valet_order_t(system_t& battle, const unit::unit_t& actor) : battle_(battle), actor_(actor) {}
  bool operator()(const std::weak_ptr<unit::unit_t>& a, const std::weak_ptr<unit::unit_t>& b) const;

 private:
  bool overlaps(const unit::unit_t& unit) const;
  std::int64_t rank(const unit::unit_t& unit) const;
  system_t& battle_;
  const unit::unit_t& actor_;
};

// A unit of a side as the turn keeps it between selections: the weak link tells whether it is still
// alive, the pointer reaches it without taking a share of it; its id, and whether it is in the turn's
// set of units that acted.
struct side_unit_t {
  std::weak_ptr<unit::unit_t> weak;
  unit::unit_t* unit = nullptr;
  std::int32_t id = 0;
  bool acted = false;
};

// The tests of a phase's candidate for an entry of the turn's side lists: a unit whose weak link
// expired or that the unit map let go is none; one that acted is passed over without the tests when
// they would leave it as it is (its AI record made already and its passive-28 counter at 0, which the
// counter's own check would not touch); the others are tested in full.
bool listed_unit_live(const side_unit_t& entry);
bool skips_acted(const side_unit_t& entry);
bool is_listed_candidate(const side_unit_t& entry, bool catch_up);

// What the enemies' order reads of one candidate, taken once before a sort (nothing moves while the
// candidates are sorted); the engagement and the distance to the party are found when first asked.
struct enemy_facts_t {
  enemy_facts_t(const side_unit_t& entry, bool live, const unit::unit_t& actor);
  const side_unit_t* entry;
  unit::unit_t* unit;      // null when gone
  std::uint32_t side = 0;  // type bits 8 to 15
  std::int32_t order_class = 0;
  stratum::cell_rect_t area;
  int dir = 0;
  std::int32_t to_actor = 0;  // squared distance between the first cells
  std::optional<int> engaged;
  std::optional<std::int32_t> nearest_party;
};

// The enemies of a phase: by side bit, ordering class, engagement or corridor position of adjacent
// pairs, and for class 1 by distance to the actor and then to the party. It depends on where units
// stand, so it is no strict weak ordering.
class enemy_order_t {
 public:
  enemy_order_t(system_t& battle, unit::unit_t& actor);
  bool operator()(enemy_facts_t& a, enemy_facts_t& b);

 private:
  int engagement(enemy_facts_t& facts);
  std::int32_t nearest_party(enemy_facts_t& facts) const;
  system_t& battle_;
  unit::unit_t& actor_;
  int actor_room_ = -1;
};

// Sorts with the side's comparator by insertion, which stays inside the range whatever the
// comparator answers; any order of equals is allowed.
void sort_candidates(candidate_list_t& candidates, int side, system_t& battle, unit::unit_t& actor);
// The enemies' sort over facts taken as the candidates were chosen.
void sort_enemy_candidates(std::vector<enemy_facts_t>& facts, system_t& battle, unit::unit_t& actor);

}  // namespace sorvane::battle::logic
