/*
 * Answers questions about units, skills and cells without changing a unit. The area searches share
 * one overlap test that rejects null units, and the three head counts share one loop that drops
 * null and fallen units before it applies a side test. A side is read from the unit's type word, a
 * neutral kind from its data record. The find functions return iterators into the caller's
 * container, whose end means that nothing matched.
 */
#include "battle/logic/unit_queries.h"

#include <climits>
#include <cstdlib>

#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"
#include "stratum/rect_differs.h"

namespace sorvane::battle::logic {

namespace {

bool alive(const unit::unit_t& unit) { return unit.hp() >= 1.0; }

template <class Predicate>
int count_units(const unit_map_t& units, Predicate predicate) {
  return static_cast<int>(std::count_if(units.begin(), units.end(), [&](const auto& entry) {
    // The order matters: the null test must come first, since both later tests dereference the
    // entry.
    return entry.second && alive(*entry.second) && predicate(*entry.second);
  }));
}

// A kind that the side test counts on neither side: its btUnit record's byte 70 has bit 0x02 (read
// from the record itself, whatever conditions the unit holds).
bool neutral_kind(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}

bool in_area(const unit_ptr& unit, const stratum::cell_rect_t& area) {
  return unit && areas_overlap(unit->area(), area);
}

}  // namespace

std::vector<unit_ptr>::iterator keep_units_in_area(std::vector<unit_ptr>& units, const stratum::cell_rect_t& area) {
  // The vector keeps its size: the caller must erase from the returned iterator to the end, as the
  // elements left there have unspecified values.
  return std::remove_if(units.begin(), units.end(), [&](const unit_ptr& unit) { return !in_area(unit, area); });
}

std::vector<unit_ptr>::iterator find_unit_in_area(std::vector<unit_ptr>& units, const stratum::cell_rect_t& area) {
  return std::find_if(units.begin(), units.end(), [&](const unit_ptr& unit) { return in_area(unit, area); });
}

void collect_units_in_action_area(const std::vector<unit_ptr>& units, std::vector<unit_ptr>& out,
                                  const stratum::cell_rect_t& action_area, bool exclude_self,
                                  const unit::unit_t& acting,
                                  const std::function<bool(const unit::unit_t&)>& in_action_range) {
  for (const unit_ptr& unit : units) {
    if (!in_area(unit, action_area)) continue;
    // With exclude_self the comparison is of areas, not identity, so another unit on exactly the
    // same cells is left out too, and in_action_range is not called.
    if (exclude_self ? quad_int_differs(unit->area(), acting.area()) : in_action_range(*unit)) out.push_back(unit);
  }
}

unit_map_t::const_iterator find_next_flagged_unit(const unit_map_t& units) {
  return std::find_if(units.begin(), units.end(), [](const auto& entry) {
    return entry.second && (entry.second->type & 0x200u) != 0 && alive(*entry.second);
  });
}

// Unlike the flagged search, this one does not ask for HP, so a neutral unit with none left can
// still be found.
unit_map_t::const_iterator find_object_in_area(const unit_map_t& units, const stratum::cell_rect_t& area) {
  return std::find_if(units.begin(), units.end(), [&](const auto& entry) {
    return entry.second && neutral_kind(*entry.second) && in_area(entry.second, area);
  });
}

int count_alive_player_side(const unit_map_t& units) {
  return count_units(units, [](const unit::unit_t& u) { return (u.type & 0xFFu) != 0; });
}

int count_alive_other_sides(const unit_map_t& units) {
  return count_units(units, [](const unit::unit_t& u) { return (u.type & 0xFF00u) != 0; });
}

int count_alive_opponents(const unit_map_t& units) {
  // A unit without a data record is not neutral, so it still counts as an opponent.
  return count_units(units, [](const unit::unit_t& u) { return (u.type & 0xFF00u) != 0 && !neutral_kind(u); });
}

const key3_record_t* min_by_key3(const key3_record_t* first, const key3_record_t* last) {
  // As (a, b, c), (9, 1, 2) comes before (0, 2, 2): c ties at 2, then b decides by 1 < 2 and a is
  // not reached.
  return std::min_element(first, last, [](const key3_record_t& x, const key3_record_t& y) {
    return std::tie(x.c, x.b, x.a) < std::tie(y.c, y.b, y.a);
  });
}

std::int32_t unit_kind_size(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::int32_t>(16) : 0;
}

bool ai_usable_record(const data::skill_record_t& record) {
  return (record.at<std::uint8_t>(80) & 0x20) != 0 && (record.at<std::uint8_t>(77) & 0x02) == 0;
}

bool ai_may_consider(const unit::skill_item_t& entry) {
  if (entry.entry.skill == 0) return false;
  const data::skill_record_t record = data::find_skill_record_by_id(entry.entry.skill);
  // An id with no row yields an empty record, which must be tested before its bytes are read.
  return record && ai_usable_record(record);
}

std::vector<unit::skill_item_t>::iterator keep_ai_skills(std::vector<unit::skill_item_t>::iterator first,
                                                         std::vector<unit::skill_item_t>::iterator last) {
  return std::remove_if(first, last, [](const unit::skill_item_t& entry) { return !ai_may_consider(entry); });
}

// The far edges x1 and y1 are exclusive, hence the - 1. For the rectangle (2, 3, 5, 7) the corner
// cells are (2, 3), (4, 3), (2, 6) and (4, 6), so cell (6, 6) is 2 steps away. A cell inside is
// not at 0 unless it is a corner: (3, 4) also gives 2.
int corner_distance(const stratum::cell_rect_t& rect, int x, int y) {
  // In 64 bits and held at INT_MAX: an unset rectangle holds the smallest int, so its distances to
  // any cell would overflow; held, they count as farther than every real cell.
  const std::array<std::array<long long, 2>, 4> corners{
      {{rect.x0, rect.y0},
       {static_cast<long long>(rect.x1) - 1, rect.y0},
       {rect.x0, static_cast<long long>(rect.y1) - 1},
       {static_cast<long long>(rect.x1) - 1, static_cast<long long>(rect.y1) - 1}}};
  long long best = LLONG_MAX;
  for (const auto& [cx, cy] : corners) best = std::min(best, std::llabs(x - cx) + std::llabs(y - cy));
  return static_cast<int>(std::min<long long>(best, INT_MAX));
}

std::shared_ptr<log_t> make_log_record() { return std::make_shared<log_t>(); }

}  // namespace sorvane::battle::logic
