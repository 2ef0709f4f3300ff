// The longest side of a floor in cells, generated or restored: every cell is walked by the corridor
// trace and drawn into the radar (4 pixels a cell), and no playable floor comes near it. The single
// room floors (at most 1,024 cells a side inside their border) stay within it.
#pragma once

namespace ROGUE {

inline constexpr int kMaxFloorSide = 1040;

}  // namespace ROGUE
