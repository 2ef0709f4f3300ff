// Battle tests on floors drawn as text: '#' rock, '.' corridor, a digit the room of a cell. Each room
// gets one plan block whose port slots hold the room's exits, so the floor lists them per room.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/system/system.h"
#include "battle_fixture.h"
#include "stratum/rogue_map.h"
#include "stratum/stratum.h"

namespace battle_test {

struct picture_t {
  std::vector<std::string> rows;
  // Exit cells of rooms 1, 2, ... (at most four a room).
  std::vector<std::vector<sorvane::horizontal_t<int>>> exits;
};

inline void build_picture(ROGUE::CRogueMap& map, const picture_t& picture) {
  using ROGUE::CRogueMap;
  map.floor_height = static_cast<int>(picture.rows.size());
  map.floor_width = static_cast<int>(picture.rows[0].size());
  map.floor_cells.clear();
  int rooms = 0;
  for (const std::string& row : picture.rows) {
    for (const char c : row) {
      if (c == '#') {
        map.floor_cells.push_back(CRogueMap::SCell{});
      } else if (c == '.') {
        map.floor_cells.push_back(CRogueMap::SCell{0, CRogueMap::kCorridor, -1, 1, 0, 0, 0});
      } else {
        map.floor_cells.push_back(CRogueMap::SCell{0, CRogueMap::kRoom, c - '0', 1, 0, 0, 0});
        rooms = std::max(rooms, c - '0');
      }
    }
  }
  map.width = std::max(rooms, 1);
  map.height = 1;
  map.cells.assign(static_cast<std::size_t>(map.width), CRogueMap::SGenCell{});
  map.rooms.clear();
  map.floor_rooms.clear();
  for (int i = 0; i < rooms; ++i) {
    CRogueMap::SGenCell& block = map.cells[static_cast<std::size_t>(i)];
    block.kind = CRogueMap::kRoom;
    block.room = i + 1;
    for (int& side : block.side) side = CRogueMap::kWall;
    if (static_cast<std::size_t>(i) < picture.exits.size()) {
      int side = 0;
      for (const auto& exit : picture.exits[static_cast<std::size_t>(i)]) {
        block.side[side] = CRogueMap::kCorridor;
        block.port[side] = exit;
        ++side;
      }
    }
    map.rooms.push_back({i, 0, 1, 1});
    int x0 = map.floor_width, y0 = map.floor_height, x1 = -1, y1 = -1;
    for (int y = 0; y < map.floor_height; ++y)
      for (int x = 0; x < map.floor_width; ++x)
        if (picture.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1' + i) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    map.floor_rooms.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
  }
}

// Gives the battle a floor made from the picture.
inline void put_floor(sorvane::battle::system_t& battle, const picture_t& picture) {
  battle.stratum = std::make_unique<sorvane::stratum::stratum_t>();
  battle.stratum->make_layout(nullptr, nullptr, [&](ROGUE::CRogueMap& map) { build_picture(map, picture); });
}

// A btFloor row: level 3, floor number 1, the given column values (the race weights, or the races
// themselves in the header row) from offset 100.
inline data_test::record_t floor_row(std::int32_t id, const std::vector<float>& columns) {
  data_test::record_t r(168, id);
  r.set<std::int32_t>(4, 3).set<std::int32_t>(12, 1).set<std::int32_t>(16, 1);
  for (std::size_t c = 0; c < columns.size(); ++c) r.set<float>(100 + 4 * c, columns[c]);
  return r;
}

}  // namespace battle_test
