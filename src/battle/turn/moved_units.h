// Who moved during one action of a turn: the battle's list of the units the action changed, opened
// before it; the map of the units whose cell changed (with the cell they came from) and of the
// displaced units the action code noted; and the movement presentation that runs each moved unit's
// move step (its bookkeeping and, for the player, the view) in the play flavour (orders) or the log
// flavour (the action's sub-orders).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The battle's change list opened before an action, closed when the snapshot goes: the units it
// takes are those whose cell may differ afterwards, each with the cell it had before.
class turn_snapshot_t {
 public:
  explicit turn_snapshot_t(system_t& battle);
  ~turn_snapshot_t();
  turn_snapshot_t(const turn_snapshot_t&) = delete;
  turn_snapshot_t& operator=(const turn_snapshot_t&) = delete;

  system_t& battle() const { return battle_; }
  std::size_t list() const { return list_; }

 private:
  system_t& battle_;
  std::size_t list_;
};

struct moved_unit_t {
  std::shared_ptr<unit::unit_t> unit;
  std::int32_t from = -1;
};
// By unit id, so that the move steps run in id order.
struct moved_map_t {
  std::map<std::int32_t, moved_unit_t> units;
  bool displaced = false;
  bool empty() const { return units.empty(); }
  // Whether the player's unit (type bit 0x1) is among them.
  bool has_player() const;
};

// The cell index of a unit (x + y * width, -1 outside the floor).
std::int32_t unit_cell(const unit::unit_t& unit);

// Opens the battle's change list for an action; the displaced list of the action code is emptied
// with it.
turn_snapshot_t take_turn_snapshot(system_t& battle);
// The living units the unit map held at the snapshot whose cell differs from the one they had then,
// and the displaced units not among them (with their present cell, which marks the map displaced);
// the displaced list is emptied.
moved_map_t build_moved_map(const turn_snapshot_t& snapshot);

// The movement presentation. value 1: the moves of the player's own action, whose other units' steps
// look at the player's view at once; value 0: an AI action, whose moves leave the view to be
// refreshed afterwards. 1 when the player's unit moved, -1 when the player's view must be refreshed
// later, else 0.
int present_moves_play(act::order_list& orders, const moved_map_t& moved, int value);
int present_moves_log(act::action_t& action, const moved_map_t& moved, int value);

}  // namespace sorvane::battle::logic
