/*
 * Formats a pointer pick as text for the debug overlay. The functions only read the pick, so the
 * lines are as fresh as its last update. The cell line comes in two forms: the one taking the
 * battle looks up the grid size and the counters, then hands them to the one that writes the text.
 */
#include "battle/scene/overlay_lines.h"

#include <locale>
#include <sstream>

#include "battle/keys/direction_name.h"
#include "battle/system/system.h"
#include "stratum/grid.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

constexpr float degrees_per_radian = 57.29578f;
constexpr std::int32_t border = 2;

std::ostringstream classic_stream() {
  std::ostringstream out;
  // The classic locale keeps a dot as decimal point and no digit grouping, whatever the global
  // locale is; otherwise the commas between coordinates could be confused with those inside
  // numbers.
  out.imbue(std::locale::classic());
  return out;
}

// A coordinate less the border; the unset value stays as it is.
std::int32_t less_border(std::int32_t v) { return v == pointer_pick_t::unset ? v : v - border; }

}  // namespace

std::string overlay_pointer_line(const pointer_pick_t& pick) {
  std::ostringstream out = classic_stream();
  // on_screen is tested first because a pick with it set has inside set too. Only the capitals
  // tell the two cases apart.
  out << (pick.on_screen ? "On Screen" : pick.inside ? "on screen" : "OffScreen");
  out << " world" << '(' << pick.world[0] << ',' << pick.world[1] << ',' << pick.world[2] << ')';
  out << " screen" << '(' << pick.screen[0] << ',' << pick.screen[1] << ')';
  return out.str();
}

std::string overlay_grid_line(const pointer_pick_t& pick) {
  std::ostringstream out = classic_stream();
  const auto b = static_cast<float>(border);
  out << "grid(" << pick.grid.x - b << ',' << pick.grid.y - b << ')';
  out << " internal(" << pick.grid.x << ',' << pick.grid.y << ':' << stratum::to_grid_no_f(pick.grid) << ')';
  out << " offset" << '(' << pick.offset.x << ',' << pick.offset.y << ')';
  out << " dir(" << pick.angle * degrees_per_radian << ')';
  return out.str();
}

std::string overlay_cell_line(const pointer_pick_t& pick, std::int32_t width, std::int32_t height,
                              std::int32_t player_steps, std::int32_t steps, std::int32_t turns) {
  std::ostringstream out = classic_stream();
  const horizontal_t<int> c = pick.cell;
  // A negative coordinate turns into a huge unsigned number, so one comparison per axis rejects
  // both ends, the unset cell included. On a grid 10 wide and 8 high, cell (3,2) prints as number
  // 23 and (-1,2) as -1.
  const bool on_grid = static_cast<std::uint32_t>(c.x) < static_cast<std::uint32_t>(width) &&
                       static_cast<std::uint32_t>(c.y) < static_cast<std::uint32_t>(height);
  out << "grid(" << less_border(c.x) << ',' << less_border(c.y) << ')';
  out << " internal(" << c.x << ',' << c.y << ':' << (on_grid ? c.x + width * c.y : -1) << ')';
  out << " offset" << '(' << pick.cell_offset.x << ',' << pick.cell_offset.y << ')';
  out << " dir(";
  direction_name(out, pick.direction);
  out << ')';
  out << " turn(" << player_steps << ':' << steps << ':' << turns << ')';
  return out.str();
}

std::string overlay_cell_line(const pointer_pick_t& pick, system_t& battle) {
  // Without a stratum or its grid the size is 0 by 0, which no cell fits, so the cell number
  // prints as -1.
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  return overlay_cell_line(pick, grid != nullptr ? grid->width : 0, grid != nullptr ? grid->height : 0, battle.turn,
                           battle.step, battle.danger);
}

}  // namespace sorvane::battle
