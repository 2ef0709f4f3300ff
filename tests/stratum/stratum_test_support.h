// Shared helpers for the floor tests: an in-memory data folder filled from table sources, the log
// capture of the vlib tests, seeds, and floors drawn as text pictures.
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

}  // namespace stratum_test
