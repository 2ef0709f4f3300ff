// The battle's grid of units by cell held against a walk over its unit map: every cell of the floor
// and a band around it, and a few larger areas, must name the same units in id order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "battle/system/system.h"
#include "stratum/grid.h"

namespace battle_test {

inline ::testing::AssertionResult grid_agrees_with_walk(const sorvane::battle::system_t& battle) {
  using sorvane::stratum::cell_rect_t;
  const sorvane::stratum::floor_size_t floor = sorvane::stratum::floor_size();
  const int width = std::max(40, floor.width);
  const int height = std::max(40, floor.height);
  std::vector<cell_rect_t> areas{{-2, -2, width + 2, height + 2}, {2, 2, 6, 5}, {-1, -1, 1, 1}};
  for (int y = -2; y < height + 2; ++y)
    for (int x = -2; x < width + 2; ++x) areas.push_back({x, y, x + 1, y + 1});
  for (const cell_rect_t& area : areas) {
    std::vector<std::int32_t> walked;
    for (const auto& [id, unit] : battle.units) {
      if (!unit) continue;
      const cell_rect_t u = unit->area();
      if (u.x0 < area.x1 && area.x0 < u.x1 && u.y0 < area.y1 && area.y0 < u.y1) walked.push_back(id);
    }
    std::vector<std::int32_t> asked;
    for (const sorvane::battle::unit::unit_t* unit : battle.units.grid().units_in(area)) asked.push_back(unit->id());
    if (asked != walked) {
      std::ostringstream out;
      out << "area " << area.x0 << "," << area.y0 << " to " << area.x1 << "," << area.y1 << ": the grid names";
      for (const std::int32_t id : asked) out << " " << std::hex << id;
      out << ", the walk finds";
      for (const std::int32_t id : walked) out << " " << std::hex << id;
      return ::testing::AssertionFailure() << out.str();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace battle_test
