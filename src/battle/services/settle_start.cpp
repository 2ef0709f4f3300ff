// The start of a battle, settled once its set-up is done: the camera is put on the player's cell
// without easing, the field stepped once so that it shows there, a loaded battle's marked units are
// marked again, and the player's first view of the floor (what the player sees from the start cell)
// is played on the battle interface and played out at once, so the battle takes its first input on
// a settled view.
#include "battle/act/order_run.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "stratum/grid.h"

namespace sorvane::battle {
namespace {

// The running time each play-out step of the first view gives its commands.
constexpr double start_play_out_step = 0.5;

}  // namespace

void system_t::settle_start() {
  if (!start_pending) return;
  start_pending = false;
  const std::shared_ptr<unit::player_unit_t> pc = player(*this);
  const stratum::implement_t* grid = stratum ? stratum->implementation() : nullptr;
  if (pc && grid != nullptr) {
    const horizontal_t<float> centre = stratum::center_of(pc->area());
    const float x = stratum::grid_to_world_axis(centre.x, grid->width, false);
    const float z = stratum::grid_to_world_axis(centre.y, grid->height, true);
    camera().set_camera_eye_fill({x, 0.0f, z}, 0.0f);
    step_field(0.0);
  }
  // A loaded battle's units marked before the save are marked again and make the seen set anew,
  // before the first view marks (and so sees) what the player sees now: a refresh after it would
  // empty the seen set of markers that already count as seen and are not entered again.
  refresh_field_markers();
  if (!pc || grid == nullptr) return;
  const act::order_list orders = logic::first_view(*pc);
  if (orders.empty()) return;
  act::run_orders(*interface, orders);
  interface->play_out(start_play_out_step);
}

}  // namespace sorvane::battle
