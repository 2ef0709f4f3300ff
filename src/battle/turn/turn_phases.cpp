/*
 * Supplies the phase tables of a turn, decides which units may take part in a phase and puts the
 * chosen candidates in acting order. Both candidate tests run through one template and differ in
 * how they reach the AI record, the counter and the acted mark. Valets are compared by reading the
 * units directly, while enemies are first reduced to facts that the comparator reads and partly
 * fills in as it goes. Those facts point at their list entries, so the entries must stay in place
 * until the sorted result is read.
 */
#include "battle/turn/turn_phases.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_operations.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

// Side 0 runs budgets 1, 2 and 3, but its second cycle (side 1) only 2 and 3 after the check; side
// 2 runs 1 and 2, and side 3 repeats both after its check.
constexpr std::array<phase_t, 11> normal_table{{{1, 0},
                                                {2, 0},
                                                {3, 0},
                                                {second_cycle_check, 1},
                                                {2, 1},
                                                {3, 1},
                                                {1, 2},
                                                {2, 2},
                                                {second_cycle_check, 3},
                                                {1, 3},
                                                {2, 3}}};
constexpr std::array<phase_t, 11> catch_up_table = normal_table;
constexpr std::array<phase_t, 1> follow_table{{{0, 0}}};

// A unit without a record reads as 0, so none of its flag bits test as set.
std::uint8_t current_byte(const unit::unit_t& unit, std::size_t offset) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::uint8_t>(offset) : 0;
}

std::int32_t ordering_class(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::int32_t>(16) : 0;
}

std::int32_t squared_distance(const unit::unit_t& a, const unit::unit_t& b) {
  const std::int32_t dx = a.x - b.x;
  const std::int32_t dy = a.z - b.z;
  return dx * dx + dy * dy;
}

bool same_cell(const unit::unit_t& a, const unit::unit_t& b) { return a.x == b.x && a.z == b.z; }

// Areas with a cell or more between them on some axis, which is_adjacent would never call adjacent:
// most pairs the enemies' sort compares, told apart without asking it.
bool apart(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  // The comparisons are strict: an x1 of 5 against an x0 of 5 is not apart, against an x0 of 6 it
  // is.
  return a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1;
}

// The tests of is_phase_candidate, with the unit's AI record, its passive-28 counter and whether it
// acted read by the functions given.
template <class AiOf, class Counter, class Acted>
bool phase_candidate(unit::unit_t& unit, bool catch_up, AiOf ai_record, Counter counter, Acted acted) {
  // Units with type bit 0x1 set skip the AI tests, so no AI record is asked for on their account
  // here.
  if ((current_byte(unit, 70) & 0x2u) != 0) return false;
  if ((unit.type & 0x1u) == 0) {
    const ai_t& ai = ai_record();
    if (catch_up && (ai.acted || ai.moved)) return false;
    // The skip mark counts only when type bits 8 to 15 are not 0; a unit with 0 there stays a
    // candidate.
    if (ai.skip_turn && ((unit.type >> 8) & 0xFFu) != 0) return false;
  }
  if ((unit.type & 0x2u) == 0 && counter() < 0) return false;
  // Asked last, so a unit that already acted still has its counter read unless it is exempt;
  // skips_acted relies on this when it allows the shortcut for a count of 0 alone.
  return !acted();
}

// The expired-pointer rule of both comparators: 1 a first, -1 b first, 0 both live, 2 both gone.
int expired_rule(bool a, bool b) {
  if (a && b) return 0;
  if (!a && !b) return 2;
  return a ? 1 : -1;
}

// By insertion, which stays inside the range whatever the comparator answers.
template <class List, class Before>
void insertion_sort(List& list, Before&& before) {
  // Each element moves left until it meets one it does not go before, so equals keep their
  // incoming order. std::sort would need a strict weak ordering, which the enemies' comparator
  // does not give.
  for (std::size_t i = 1; i < list.size(); ++i)
    for (std::size_t j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

}  // namespace

std::span<const phase_t> normal_phases() { return normal_table; }
std::span<const phase_t> catch_up_phases() { return catch_up_table; }
std::span<const phase_t> follow_phases() { return follow_table; }
std::span<const phase_t> no_phases() { return {}; }

bool is_phase_candidate(unit::unit_t& unit, bool catch_up, const std::set<std::int32_t>& acted_units) {
  return phase_candidate(
      unit, catch_up, [&unit]() -> ai_t& { return ai_of(unit); }, [&unit] { return unit.passive28_counter(); },
      [&] { return acted_units.contains(unit.id()); });
}

// The AI record is looked up once, when a test first needs it (made then if missing, as ai_of makes it).
bool is_npc_phase_candidate(unit::unit_t& unit, bool catch_up, bool acted) {
  ai_t* ai = nullptr;
  const auto ai_record = [&unit, &ai]() -> ai_t& {
    if (ai == nullptr) ai = &ai_of(unit);
    return *ai;
  };
  return phase_candidate(
      unit, catch_up, ai_record, [&unit, &ai_record] { return passive28_counter(unit, ai_record()); },
      [acted] { return acted; });
}

// The weak link is tested first because the plain pointer must not be followed once the unit is
// gone.
bool listed_unit_live(const side_unit_t& entry) {
  return !entry.weak.expired() && entry.unit->place_book.map_entries != 0;
}

// Follows the plain pointer, so the entry must have passed listed_unit_live. Without an AI record
// the answer is false and the full tests run, which may make the record.
bool skips_acted(const side_unit_t& entry) {
  return entry.unit->ai_record && entry.unit->ai_record->passive28_count == 0;
}

bool is_listed_candidate(const side_unit_t& entry, bool catch_up) {
  if (!listed_unit_live(entry)) return false;
  if (entry.acted && skips_acted(entry)) return false;
  return is_npc_phase_candidate(*entry.unit, catch_up, entry.acted);
}

// The unit itself is left out by address, both as actor and as party member, or it would overlap
// itself; expired members are passed over.
bool valet_order_t::overlaps(const unit::unit_t& unit) const {
  if (&unit != &actor_ && same_cell(unit, actor_)) return true;
  for (const auto& [place, member] : battle_.party) {
    const std::shared_ptr<unit::unit_t> other = member.lock();
    if (other && other.get() != &unit && same_cell(*other, unit)) return true;
  }
  return false;
}

// The lower rank acts first: a unit without a party slot gets the smallest 32-bit value and so
// precedes one with type bit 0x1 at -1, which precedes slots 0, 1 and up.
std::int64_t valet_order_t::rank(const unit::unit_t& unit) const {
  if ((unit.type & 0x1u) != 0) return -1;
  const auto slot = battle_.party_slot.find(unit.id());
  if ((unit.type & 0xFFu) == 0 || slot == battle_.party_slot.end()) return std::numeric_limits<std::int32_t>::min();
  return slot->second;
}

bool valet_order_t::operator()(const std::weak_ptr<unit::unit_t>& wa, const std::weak_ptr<unit::unit_t>& wb) const {
  const std::shared_ptr<unit::unit_t> a = wa.lock();
  const std::shared_ptr<unit::unit_t> b = wb.lock();
  // Only 1 answers true, so a live unit goes before a gone one and two gone units count as equal.
  if (const int rule = expired_rule(a != nullptr, b != nullptr); rule != 0) return rule == 1;
  // If either unit lacks type bit 0x2 the pair counts as equal and is not swapped.
  if ((a->type & 0x2u) == 0 || (b->type & 0x2u) == 0) return false;
  const bool over_a = overlaps(*a);
  const bool over_b = overlaps(*b);
  if (over_a != over_b) return over_a;
  return rank(*a) < rank(*b);
}

enemy_facts_t::enemy_facts_t(const side_unit_t& side_entry, bool live, const unit::unit_t& actor)
    : entry(&side_entry), unit(live ? side_entry.unit : nullptr) {
  if (!unit) return;
  // A type of 0x0302 gives side 3. For an entry that is not live the constructor has returned
  // already, and the null unit sends it to the end of the order.
  side = (unit->type >> 8) & 0xFFu;
  order_class = ordering_class(*unit);
  area = unit->area();
  dir = unit->dir;
  to_actor = squared_distance(*unit, actor);
}

enemy_order_t::enemy_order_t(system_t& battle, unit::unit_t& actor) : battle_(battle), actor_(actor) {
  if (battle.stratum) actor_room_ = cell_record_at(*battle.stratum, {actor.x, actor.z});
}

// Tries the actor first, then the party until one can be attacked, and keeps the answer in the
// facts so that later comparisons do not ask again. The unit must not be null, which the
// comparator's first test ensures.
int enemy_order_t::engagement(enemy_facts_t& facts) {
  if (facts.engaged) return *facts.engaged;
  unit::unit_t& unit = *facts.unit;
  bool engaged = can_attack(unit, actor_);
  for (auto it = battle_.party.begin(); !engaged && it != battle_.party.end(); ++it) {
    const std::shared_ptr<unit::unit_t> member = it->second.lock();
    if (member && can_attack(unit, *member)) engaged = true;
  }
  facts.engaged = engaged ? 1 : 0;
  return *facts.engaged;
}

// With no other live party member the result is the largest 32-bit value, which puts the unit
// behind those that have one near.
std::int32_t enemy_order_t::nearest_party(enemy_facts_t& facts) const {
  if (facts.nearest_party) return *facts.nearest_party;
  const unit::unit_t& unit = *facts.unit;
  std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
  for (const auto& [place, weak] : battle_.party) {
    const std::shared_ptr<unit::unit_t> member = weak.lock();
    if (member && member.get() != &unit) nearest = std::min(nearest, squared_distance(unit, *member));
  }
  facts.nearest_party = nearest;
  return nearest;
}

bool enemy_order_t::operator()(enemy_facts_t& a, enemy_facts_t& b) {
  if (const int rule = expired_rule(a.unit != nullptr, b.unit != nullptr); rule != 0) return rule == 1;
  // Sides 1 and 2 differ in the low bit, so side 1 goes first; sides 1 and 3 share it and go on to
  // the ordering class, as does a pair in which either side is 0.
  if (a.side != 0 && b.side != 0 && (a.side & 0x1u) != (b.side & 0x1u)) return (a.side & 0x1u) != 0;
  if (a.order_class != b.order_class) return a.order_class < b.order_class;

  if (!apart(a.area, b.area) && is_adjacent(a.area, b.area) && battle_.stratum) {
    const int room_a = cell_record_at(*battle_.stratum, {a.area.x0, a.area.y0});
    const int room_b = cell_record_at(*battle_.stratum, {b.area.x0, b.area.y0});
    // In the actor's room a unit that can attack goes before one that cannot, and two that can are
    // equal. If neither can, the pair falls through to the distance tests.
    if (actor_room_ != -1 && room_a == actor_room_ && room_b == actor_room_) {
      const int value_a = engagement(a);
      const int value_b = engagement(b);
      if (value_a != 0 || value_b != 0) return value_a > value_b;
    } else if (room_a == -1 && room_b == -1 && a.dir == b.dir && a.dir % 2 == 0 && a.dir >= 0 && a.dir < 8) {
      // Neighbours outside a room that face the same even direction are ordered by place along it:
      // facing 2, an x0 of 7 goes before an x0 of 6. Each case returns, so distance plays no part
      // for them.
      switch (a.dir) {
        case 0:
          return a.area.y0 < b.area.y0;
        case 2:
          return a.area.x0 > b.area.x0;
        case 4:
          return a.area.y0 > b.area.y0;
        default:
          return a.area.x0 < b.area.x0;
      }
    }
  }

  // The classes are equal by now, so testing one is enough; outside class 1 the pair keeps its
  // incoming order.
  if (a.order_class != 1) return false;
  if (a.to_actor != b.to_actor) return a.to_actor < b.to_actor;
  return nearest_party(a) < nearest_party(b);
}

// The enemies are sorted by the facts taken of them first, which the comparator reads as it would
// read the units.
void sort_candidates(candidate_list_t& candidates, int side, system_t& battle, unit::unit_t& actor) {
  if (valet_side(side)) {
    insertion_sort(candidates, valet_order_t(battle, actor));
    return;
  }
  std::vector<side_unit_t> entries;
  entries.reserve(candidates.size());
  std::vector<enemy_facts_t> facts;
  facts.reserve(candidates.size());
  for (const std::weak_ptr<unit::unit_t>& weak : candidates) {
    const std::shared_ptr<unit::unit_t> unit = weak.lock();
    // The shared pointer is let go after each pass, so the plain pointer counts on the unit being
    // owned elsewhere until the sort ends. An expired candidate keeps its place in the list with a
    // null pointer.
    entries.push_back({weak, unit.get(), unit ? unit->id() : 0, false});
  }
  // Taken in a second pass, when entries no longer grows, because each of the facts keeps the
  // address of its entry.
  for (const side_unit_t& entry : entries) facts.emplace_back(entry, entry.unit != nullptr, actor);
  sort_enemy_candidates(facts, battle, actor);
  // The sort moved the facts but not the entries, whose own copies of the weak links let
  // candidates be overwritten in place; expired ones are written back too, at the end.
  for (std::size_t i = 0; i < facts.size(); ++i) candidates[i] = facts[i].entry->weak;
}

void sort_enemy_candidates(std::vector<enemy_facts_t>& facts, system_t& battle, unit::unit_t& actor) {
  // Swaps carry the engagement and party distance found so far along with their facts, so each is
  // worked out at most once per candidate.
  insertion_sort(facts, enemy_order_t(battle, actor));
}

}  // namespace sorvane::battle::logic
