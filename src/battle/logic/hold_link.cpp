// The hold link: the held unit follows its holder.
#include "battle/logic/hold_link.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "battle/act/action.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/placement.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

bool follow_hold(unit::unit_t& unit, const hold_moved_t& moved) {
  const std::shared_ptr<unit::hug_t> link = unit.hug ? unit.hug : unit.hugged.lock();
  if (!link) return false;
  const std::shared_ptr<unit::unit_t> holder = link->first.lock();
  const std::shared_ptr<unit::unit_t> held = link->second.lock();
  if (!holder || !held || held->owner() == nullptr) return false;
  const horizontal_t<int> wanted{holder->x + link->a, holder->z + link->b};
  const horizontal_t<int> here{held->x, held->z};
  if (wanted.x == here.x && wanted.y == here.y) return false;

  const int rule = (held->type & 0xFFu) != 0 ? 1 : 0;
  std::optional<horizontal_t<int>> chosen;
  if (can_stand_at(*held, rule, wanted)) {
    chosen = wanted;
  } else {
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    const stratum::cell_rect_t area = holder->area();
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        for (int d = 0; d < 8; ++d) {
          const horizontal_t<int> step = stratum::dir_offset(d);
          const horizontal_t<int> cell{x + step.x, y + step.y};
          if (!can_stand_at(*held, rule, cell)) continue;
          const std::int64_t dx = cell.x - wanted.x;
          const std::int64_t dy = cell.y - wanted.y;
          if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            chosen = cell;
          }
        }
      }
    }
  }
  if (!chosen || (chosen->x == here.x && chosen->y == here.y)) return false;
  const stratum::cell_rect_t before = held->area();
  held->x = chosen->x;
  held->z = chosen->y;
  if (moved) moved(*held, before, held->area());
  return true;
}

namespace {

// The presentation record of a unit in the order: its subject, or the order's user record; null
// for a unit with neither.
act::unit_t* record_of(act::action_t& order, gameid::UNIT_ID unit) {
  const auto subject = std::find_if(order.targets.begin(), order.targets.end(),
                                    [unit](const act::subject_t& s) { return s.unit == unit; });
  if (subject != order.targets.end()) return &*subject;
  if (order.user && order.user->unit == unit) return &*order.user;
  return nullptr;
}

}  // namespace

bool hug_follow(act::action_t& order, unit::unit_t& unit) {
  const gameid::UNIT_ID mover = unit.id();
  return follow_hold(
      unit, [&order, mover](unit::unit_t& held, const stratum::cell_rect_t& before, const stratum::cell_rect_t& now) {
        if (act::unit_t* own = record_of(order, held.id())) {
          own->cells_after = now;
        } else {
          // A unit with no record of its own goes with the unit that dragged it (or the user's record):
          // the area before its first move and its newest area.
          act::unit_t* with = record_of(order, mover);
          if (with == nullptr && order.user) with = &*order.user;
          if (with != nullptr) {
            const auto [entry, first] = with->moved_others.try_emplace(held.id(), before, now);
            if (!first) entry->second.second = now;
          }
        }
        displaced_units().push_back(held.shared_unit());
      });
}

}  // namespace sorvane::battle::logic
