// One run of a turn's orders. A context over the battle Interface is built, every order of the list
// executes with it in list order (empty entries are skipped) and the context is finished, also when
// an order throws (the exception then goes on to the caller). Executing only builds driver chains:
// the context keeps where each unit's chain ends in this run and the bookkeeping that sequences
// whole actions and moves against each other (who began last, the barrier the last action left, a
// camera point to apply at the end, warped units).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "battle/act/toppable.h"
#include "stratum/grid.h"

namespace sorvane::Interface {
class interface_t;
struct warp_t;
}  // namespace sorvane::Interface

namespace sorvane::battle::act {

class suborder_t;

// The context of one order run.
class run_context_t {
 public:
  explicit run_context_t(Interface::interface_t* ui) : interface(ui) {}
  run_context_t(const run_context_t&) = delete;
  run_context_t& operator=(const run_context_t&) = delete;

  // Applies a pending camera point and releases a held warp token, each behind every command
  // queued in the primary driver during the run, then lets go of the run's bookkeeping.
  void finish();
  // When a camera point is pending: behind `after`, the camera's regard ends, then the camera
  // moves onto the point. False when none was pending.
  bool flush_camera(const position_t& after);
  // Releases the token of the units warped so far behind `after`: they return once it is gone.
  // False when no token is held.
  bool release_warp(const position_t& after);
  // Releases an earlier warp's token behind `after`, then, with a destination, warps the unit
  // there behind `after` under the run's token.
  void warp(const position_t& after, gameid::UNIT_ID id, const std::shared_ptr<Interface::warp_t>& destination);
  // The start of a move or stand-still presentation of the unit.
  void begin_move(position_t& output, gameid::UNIT_ID id);
  // The start of an action presentation: a continued presentation (same non-zero key as the last
  // action) starts where that one started; any other waits for the user, the last busy unit and
  // the targets, then for the last action's barrier.
  void begin_action(position_t& output, gameid::UNIT_ID user, const std::vector<gameid::UNIT_ID>& targets,
                    std::int32_t key, bool secondary);
  // Puts the unit's start behind the last action's barrier (unless continued) and records it as
  // the unit's chain end.
  void settle_unit(position_t& output, gameid::UNIT_ID id, bool continued, bool secondary, position_t position);

  Interface::interface_t* interface;
  std::map<gameid::UNIT_ID, position_t> last_nodes;
  position_t barrier;
  position_t secondary_barrier;
  bool warped = false;
  gameid::UNIT_ID busy_unit = 0;
  std::int32_t busy_kind = 0;  // 0 none, 1 a move began last, 2 an action began last
  std::int32_t chain_key = 0;
  std::weak_ptr<driver::has_push_t> busy_node;
  std::int32_t force_primary = 0;
  std::set<gameid::UNIT_ID> moved_units;
  bool camera_pending = false;
  stratum::cell_rect_t camera_point;
  std::shared_ptr<int> warp_token;
};

void run_orders(Interface::interface_t& ui, const std::vector<std::shared_ptr<order_t>>& orders);

}  // namespace sorvane::battle::act
