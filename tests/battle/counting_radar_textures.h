// Floor-map textures for tests of the radar and of the markers: they draw nothing and only count
// what is asked of them (mask clears, radar draws with the last rectangle and tint).
#pragma once

#include <cstdint>
#include <span>

#include "stratum/radar_textures.h"

namespace battle_test {

// Map textures that only count what the radar asks of them.
class counting_textures_t final : public sorvane::stratum::radar_textures_t {
 public:
  void attach(ROGUE::CRogueMap*) override {}
  void release() override {}
  bool create_radar(int, int, std::span<const std::uint32_t>) override { return true; }
  bool create_open_map(int, int) override { return true; }
  void name_and_backup(bool) override {}
  bool has_radar() const override { return true; }
  bool has_open_map() const override { return true; }
  void fill_open_map(const RECT* rect, D3DCOLOR) override {
    if (!rect) ++mask_clears;
  }
  void draw_radar(const sorvane::stratum::radar_rect_t& dest, D3DCOLOR colour) override {
    ++draws;
    last = dest;
    tint = colour;
  }
  RECT client_rect() const override { return RECT{0, 0, 1280, 720}; }
  double display_scale() const override { return 1.0; }

  int mask_clears = 0;
  int draws = 0;
  sorvane::stratum::radar_rect_t last{};
  D3DCOLOR tint = 0;
};

}  // namespace battle_test
