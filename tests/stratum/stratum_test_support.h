// Shared helpers for the floor tests: an in-memory data folder filled from table sources, the log
// capture of the vlib tests, seeds, floors drawn as text pictures, and a two-room floor.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/random/xorshift.h"
#include "stratum/rogue_map.h"
#include "vdlc/vdl_text.h"
#include "vlib/test_support.h"

namespace stratum_test {

using vlib_test::log_capture_t;

// The in-memory data folder of the vlib tests; tables are given as vdlc text.
class memory_tables_t : public vlib_test::memory_files_t {
 public:
  void put_source(const std::string& name, std::string_view source) { put(name, vdlc::compile(source)); }
};

// A distinct non-zero floor seed per number.
inline sorvane::Xorshift::xorshift_t<128> seed_for(std::uint32_t n) {
  return {0x9E3779B9u * (n + 1), 0x85EBCA6Bu ^ n, 0xC2B2AE35u + n, 0x27D4EB2Fu * (n + 7)};
}

// Fills the map's floor from rows of '#' (rock), '.' (corridor) and digits (the room of a cell).
inline void put_picture(ROGUE::CRogueMap& map, std::span<const char* const> rows) {
  using ROGUE::CRogueMap;
  map.floor_height = static_cast<int>(rows.size());
  map.floor_width = static_cast<int>(std::string(rows[0]).size());
  map.floor_cells.clear();
  for (const char* row : rows) {
    for (const char* c = row; *c; ++c) {
      if (*c == '#')
        map.floor_cells.push_back(CRogueMap::SCell{});
      else if (*c == '.')
        map.floor_cells.push_back(CRogueMap::SCell{0, CRogueMap::kCorridor, -1, 1, 0, 0, 0});
      else
        map.floor_cells.push_back(CRogueMap::SCell{0, CRogueMap::kRoom, *c - '0', 1, 0, 0, 0});
    }
  }
}

// Two rooms joined by a five-cell corridor; room 1 has a second exit whose corridor ends blind.
//   0123456789A
// 0 ###########
// 1 #111.....2#
// 2 #111#####2#
// 3 #111..#####
// 4 ###########
inline void build_two_rooms(ROGUE::CRogueMap& map) {
  using ROGUE::CRogueMap;
  static constexpr const char* picture[] = {
      "###########", "#111.....2#", "#111#####2#", "#111..#####", "###########",
  };
  put_picture(map, picture);
  // One plan block per room; its port slots hold the room's exits.
  map.width = 2;
  map.height = 1;
  map.cells.assign(2, CRogueMap::SGenCell{});
  for (int i = 0; i < 2; ++i) {
    map.cells[static_cast<std::size_t>(i)].kind = CRogueMap::kRoom;
    map.cells[static_cast<std::size_t>(i)].room = i + 1;
    for (int& side : map.cells[static_cast<std::size_t>(i)].side) side = CRogueMap::kWall;
  }
  map.cells[0].side[CRogueMap::E] = CRogueMap::kCorridor;
  map.cells[0].port[CRogueMap::E] = {4, 1};
  map.cells[0].side[CRogueMap::S] = CRogueMap::kCorridor;
  map.cells[0].port[CRogueMap::S] = {4, 3};
  map.cells[1].side[CRogueMap::W] = CRogueMap::kCorridor;
  map.cells[1].port[CRogueMap::W] = {8, 1};
  map.rooms = {{0, 0, 1, 1}, {1, 0, 1, 1}};
  map.floor_rooms = {{1, 1, 3, 3}, {9, 1, 1, 2}};
}

}  // namespace stratum_test
