// Where the HP drawers put their widgets: one constant record for the valets' gauges and one for
// the player's. Pairs are indexed by the valet state, [0] active and [1] resting; only [0] of the
// glyph sets and the level box is ever used.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx9_math.h"

namespace sorvane::Interface {

struct gauge_images_t {
  std::array<std::int32_t, 2> frame_images;
  // Switches: a non-zero [0] gives the gauge a turn bar (image 1232), a non-zero [1] looks up the
  // bar's filling (image 1234).
  std::array<std::int32_t, 2> turn_ids;
  D3DXVECTOR2 turn_pos;
};

struct gauge_layout_t {
  std::array<std::int32_t, 2> level_glyphs;
  std::array<std::int32_t, 2> level_box_images;
  D3DXVECTOR2 level_text_pos;
  D3DXVECTOR2 level_box_pos;
  std::array<std::int32_t, 2> hp_glyphs;
  std::array<std::int32_t, 2> max_glyphs;
  D3DXVECTOR2 hp_pos;
  gauge_images_t images;
};

inline const gauge_layout_t valet_gauge_layout{
    {2, 10}, {1000, 1001}, {38.0f, 22.0f},  {38.0f, 23.0f},
    {4, 8},  {7, 9},       {114.0f, 19.0f}, {{1109, 1110}, {1229, 1230}, {68.0f, 13.0f}}};

inline const gauge_layout_t player_gauge_layout{
    {2, 2}, {1000, 1000}, {40.0f, 27.0f},  {40.0f, 27.0f},
    {3, 3}, {4, 4},       {193.0f, 24.0f}, {{1100, 0}, {0, 0}, {0.0f, 0.0f}}};

}  // namespace sorvane::Interface
