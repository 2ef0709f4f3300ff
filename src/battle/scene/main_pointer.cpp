// The battle scene node's pointer upkeep: the hover (the player, or a unit in the player's reach,
// under the pointer), the route preview to it, and the overlays that show while their key is held
// (the grid with a marker at the player, the targeting grid with the player's facing) or a moment
// after the player may act (the cells the player's attack reaches while a unit stands in them).
#include <cfloat>
#include <vector>

#include "app/clock/clock.h"
#include "battle/interface/footer.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_cells.h"
#include "battle/logic/reach.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "core/scene/core_stack.h"
#include "stratum/floor_markers.h"
#include "stratum/rect_differs.h"
#include "stratum/stratum.h"

namespace sorvane::battle {
namespace {

// Modes of the route preview: a target farther away, and one in reach beside the player.
constexpr int route_far = 2;
constexpr int route_beside = 3;
constexpr D3DCOLOR player_marker_colour = 0xFFFFFF00;
constexpr D3DCOLOR reach_colour = 0xFFFFD680;
constexpr double reach_delay = 0.1;
constexpr int reach_kind = 8;

// The floor markers of one overlay, on screen while the overlay is held.
using overlay_t = std::vector<std::shared_ptr<void>>;

bool has_floor(system_t& battle) { return battle.stratum && battle.stratum->has_floor(); }

// Holds the overlay as a display watcher too: while it lives, the units' footers show.
std::shared_ptr<void> watched(std::shared_ptr<overlay_t> overlay) {
  std::erase(*overlay, nullptr);
  Interface::push_display_watcher(overlay);
  return overlay;
}

}  // namespace

void main_t::keys_took_over() {
  core::core_stack().refresh();
  hover.last_cell_x = pointer_pick_t::unset;
}

void main_t::update_hover() {
  if (!core::core_stack().pointer_active()) {
    hover.active = false;
    return;
  }
  if (pick.cell.x == hover.last_cell_x && pick.cell.y == hover.last_cell_y) return;
  hover.last_cell_x = pick.cell.x;
  hover.last_cell_y = pick.cell.y;
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!pc) {
    hover.active = false;
    return;
  }
  const stratum::cell_rect_t own = pc->area();
  if (logic::cell_in_area(own, pick.cell)) {
    hover.active = true;
    hover.on_player = true;
    hover.target = own;
    return;
  }
  // The unit at the cell that the player's attack can reach.
  const logic::unit_ptr target = logic::first_attackable(*pc, pick.cell, nullptr);
  hover.active = target && target.get() != pc.get();
  hover.on_player = false;
  if (hover.active) hover.target = target->area();
}

void main_t::update_route_preview() {
  hover.stale = true;
  hover.route.clear();
  if (!(ready && no_result && hover.active)) return;
  int mode = route_far;
  if (const std::shared_ptr<unit::player_unit_t> pc = player(*system)) {
    const stratum::cell_rect_t own = pc->area();
    if (quad_int_differs(own, hover.target) && logic::is_adjacent(own, hover.target)) {
      const horizontal_t<float> from = stratum::center_of(own);
      const horizontal_t<float> to = stratum::center_of(hover.target);
      const int direction = stratum::dir_from_vector({to.x - from.x, to.y - from.y});
      const bool moved = pick.screen_differs(hover.last_screen);
      hover.last_screen[0] = pick.screen[0];
      hover.last_screen[1] = pick.screen[1];
      if (direction >= 0 && moved) {
        turn_player({direction, true});
        hover.stale = false;
      }
      mode = route_beside;
    }
  }
  if (interface == nullptr) return;
  if (std::shared_ptr<void> node = interface->route_drawer(hover.target, mode)) hover.route.push_back(std::move(node));
}

void main_t::update_grid_overlay() {
  if (!(ready && no_result && shift_held)) {
    grid_overlay.reset();
    return;
  }
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (grid_overlay || !pc || !has_floor(*system)) return;
  auto overlay = std::make_shared<overlay_t>();
  std::vector<horizontal_t<int>> cells{{pc->x, pc->z}};
  overlay->push_back(system->grid().grid_lines_drawer());
  overlay->push_back(system->grid().cells_drawer(cells, player_marker_colour));
  grid_overlay = watched(std::move(overlay));
}

void main_t::update_targeting_overlay() {
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!(ready && no_result && tab_held) || !pc || !has_floor(*system)) {
    tab_overlay.reset();
    return;
  }
  // Made again when the player turned.
  if (tab_overlay && tab_overlay_facing == pc->dir) return;
  tab_overlay.reset();
  auto overlay = std::make_shared<overlay_t>();
  overlay->push_back(system->grid().grid_lines_drawer());
  overlay->push_back(system->grid().direction_drawer(pc->area(), pc->dir));
  tab_overlay_facing = pc->dir;
  tab_overlay = watched(std::move(overlay));
}

void main_t::update_attack_reach(bool held) {
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (held || !ready || !pc) {
    reach.timer = 0.0;
    reach.drawer.reset();
    return;
  }
  const double now = GetClockSeconds();
  if (reach.timer == 0.0) {
    // The highlight shows a moment after the player may act; a clock at -0.1 must not switch it off.
    reach.timer = now + reach_delay;
    if (reach.timer == 0.0) reach.timer = DBL_MIN;
    return;
  }
  if (pc->dir == reach.facing && now <= reach.timer) return;
  reach.facing = pc->dir;
  reach.timer = DBL_MAX;
  if (!has_floor(*system) || !logic::units_in_attack_reach(*pc, reach_kind, pc->dir, nullptr)) {
    reach.drawer.reset();
    return;
  }
  std::vector<horizontal_t<int>> cells = logic::attack_cells(*pc, pc->dir);
  reach.drawer = system->grid().cells_drawer(cells, reach_colour);
}

}  // namespace sorvane::battle
