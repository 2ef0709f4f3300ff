// The rules the upkeep and the condition changes call through slots: the natural changes and the HP
// change of a unit and the defeat settlement (an empty slot runs the rules engine's own; tests put
// recording ones in), and the trap placement of the battle and the sight test of a disguise, whose
// bodies come with other parts of the rules engine: such an empty slot logs once that its part is
// not built and answers as if nothing happened; the sight test answers "seen", so that no enemy
// disguises itself in view while sight is not built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/logic/hp_change.h"
#include "core/not_built_notice.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

struct later_rules_t {
  // (unit, orders, cause, change record, other unit shown as the source, options).
  std::function<void(unit::unit_t&, act::order_list&, unit::unit_t*, hp_change_t&, unit::unit_t*, int)> natural;
  // (orders, unit, change record, cause) -> whether the unit died.
  std::function<bool(act::order_list&, unit::unit_t&, hp_change_t&, unit::unit_t*)> hp_change;
  // (orders, killer, defeated, reason, flag).
  std::function<void(act::order_list&, unit::unit_t*, unit::unit_t&, std::int32_t, bool)> settle_play;
  // (battle, count) -> the shared result holder of the placement.
  std::function<std::shared_ptr<void>(system_t&, std::int32_t)> traps;
  // (enemy, room) -> whether the player or a member of the party sees the enemy.
  std::function<bool(unit::unit_t&, int)> disguise_seen;

  void natural_changes(unit::unit_t& unit, act::order_list& orders, unit::unit_t* cause, hp_change_t& record,
                       unit::unit_t* other, int options);
  bool apply_hp_change(act::order_list& orders, unit::unit_t& unit, hp_change_t& record, unit::unit_t* cause);
  void settle_defeat_play(act::order_list& orders, unit::unit_t* killer, unit::unit_t& defeated, std::int32_t reason,
                          bool flag);
  std::shared_ptr<void> place_traps(system_t& battle, std::int32_t count);
  bool is_disguise_seen(unit::unit_t& enemy, int room);

  NotBuiltNotice traps_notice{"the trap placement"};
  NotBuiltNotice sight_notice{"the sight test of a disguise"};
};

later_rules_t& later_rules();

}  // namespace sorvane::battle::logic
