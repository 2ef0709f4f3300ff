// The radar's textures on the drawing device: "RadarMap" holding the floor's picture and "OpenMap",
// the A4R4G4B4 mask filled rectangle by rectangle, drawn as one quad with the mask modulating it on
// texture stage 1. Around a device reset the attached map drops and rebuilds them from its flags.
#pragma once

#include "device/texture/d3d_texture.h"
#include "stratum/radar_textures.h"

class D3DApplication;

namespace sorvane::stratum {

class device_radar_t : public radar_textures_t {
 public:
  // Listens to the resets of the current device (D3DApplication) while it lives.
  device_radar_t();
  ~device_radar_t() override;
  device_radar_t(const device_radar_t&) = delete;
  device_radar_t& operator=(const device_radar_t&) = delete;

  void attach(ROGUE::CRogueMap* map) override { map_ = map; }
  void release() override;
  bool create_radar(int width, int height, std::span<const std::uint32_t> picture) override;
  bool create_open_map(int width, int height) override;
  void name_and_backup(bool with_open_map) override;
  bool has_radar() const override { return radar_ != nullptr; }
  bool has_open_map() const override { return open_map_ != nullptr; }
  void fill_open_map(const RECT* rect, D3DCOLOR colour) override;
  void draw_radar(const radar_rect_t& dest, D3DCOLOR colour) override;
  RECT client_rect() const override;
  double display_scale() const override;

  D3DTexture* radar() const { return radar_.get(); }
  D3DTexture* open_map() const { return open_map_.get(); }

 private:
  static void device_reset(int phase, BOOL ok, void* user);
  D3DTextureRef radar_;
  D3DTextureRef open_map_;
  ROGUE::CRogueMap* map_ = nullptr;
  D3DApplication* application_ = nullptr;
};

}  // namespace sorvane::stratum
