// The player's sighting of a unit that entered the floor during a use. While the player sees only a
// radius around it (its record holds the scope token of its sight distance), the new unit is looked
// at as a unit that moved is: out of sight it takes a hide token at once, so that the use shows its
// actor hidden; in sight it joins the player's marks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "battle/logic/view_record.h"

namespace sorvane::battle::act {
class action_t;
}
namespace sorvane::battle::unit {
class player_unit_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

class pc_t;

// The sighting record the player's record holds: the sight distance of its radius view; none while
// it views a whole room (its new units are then shown as they come).
std::optional<std::uint32_t> sighting_record(unit::player_unit_t& player);

// The working record of the sighting of one new unit: the units that went out of sight with their
// hide handles, the ids seen, the handles let go and whether anything was looked at. It gathers over
// a copy of the player's marker state whose marks start as the ids marked now, so that the marks it
// sends keep every marker already shown.
class call_rec_t {
 public:
  // Runs the player's sighting step over the unit with the sight distance.
  call_rec_t(unit::player_unit_t& player, std::uint32_t sight, unit::unit_t& unit);
  // Lets go of the entries, then the ids seen, then the handles.
  ~call_rec_t();
  call_rec_t(const call_rec_t&) = delete;
  call_rec_t& operator=(const call_rec_t&) = delete;

  // The live hide handle the sighting gave the unit of this id; empty when it is in sight.
  std::shared_ptr<void> handle_of(gameid::UNIT_ID id) const;
  // The sighting as sub-orders of the action, with the flush options {hide flag, blind state,
  // force}: the actors hidden, the handles let go, and the marks when the unit changed them (the
  // player's marker state then holds them). The player's blind state is left as it was.
  void present(act::action_t& action, bool hide, std::int32_t blind_mode, bool force);

 private:
  pc_t& pc_;
  marker_state_t shown_;
  scoped_t record_;
};

}  // namespace sorvane::battle::logic
