// The player's view over the floor: the rule that hides an object out of view (it keeps a hide
// token) and shows it again when it comes back (its token is let go), the two walks over the floor
// (by room, or by nearness in a corridor or with an erratic sight) with their one-object forms, and
// the flush that turns a view record into sub-orders of an action. While the "BtlExclamation"
// setting is on, enemies that come into view for the first time share one sight token, which the
// presentation uses for the exclamation mark.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "battle/logic/view_record.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::act {
class action_t;
}
namespace sorvane::battle::unit {
class object_t;
class unit_t;
}  // namespace sorvane::battle::unit
namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::battle::logic {

// The id list of objects that count as seen in the next room pass (the player's pending_seen_ids).
using seen_ids_t = std::set<std::int32_t>;

// The per-object rule: shown objects lose their hide token, others get one; seen ones are marked.
void set_view_state(scoped_t& record, unit::object_t& object, bool shown, bool seen);

// Every unit but the player (id order), then every floor object (list order), by the room rule;
// the id list is freed afterwards.
void view_by_room(scoped_t& record, system_t& battle, unit::unit_t& reference, std::int32_t sight,
                  std::unique_ptr<seen_ids_t>& ids, int player_room);
void view_by_room_object(scoped_t& record, unit::unit_t& reference, std::int32_t sight, const seen_ids_t* ids,
                         unit::object_t& object, int player_room, bool room_known, const stratum::stratum_t& floor);

// The same walk by nearness to the reference within the sight.
void view_near(scoped_t& record, system_t& battle, unit::unit_t& reference, std::int32_t sight);
void view_near_object(scoped_t& record, unit::unit_t& reference, std::int32_t sight, unit::object_t& object);

// The record as sub-orders of the action: hides, released tokens, the blind state when it changed
// and the marks when they changed (or with force). The marks sent are stored in the marker state.
void flush_view(act::action_t& action, scoped_t& record, bool hide, std::int32_t blind_mode, bool force);

}  // namespace sorvane::battle::logic
