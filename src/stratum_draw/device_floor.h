// The floor's drawing aids on the drawing device: render states and draws go to the current device
// (D3DApplication), lines are ID3DXLine objects, the frame's picture a file texture of the bitmap
// kind, and the drawing rectangle and scale those of the screen.
#pragma once

#include <memory>
#include <vector>

#include "device/d3d/graphic_scopes.h"
#include "device/texture/texture_scope.h"
#include "stratum/floor_device.h"

namespace sorvane::stratum {

class device_floor_t : public floor_device_t {
 public:
  DWORD render_state(D3DRENDERSTATETYPE state) override;
  void set_render_state(D3DRENDERSTATETYPE state, DWORD value) override;
  DWORD fvf() override;
  void set_fvf(DWORD fvf) override;
  void push_texture(DWORD stage, const device_texture_t* texture) override;
  void pop_texture(DWORD stage) override;
  void push_filter(DWORD filter) override;
  void pop_filter() override;
  void draw_indexed_triangles(UINT vertex_count, UINT triangle_count, const void* indices, D3DFORMAT index_format,
                              const void* vertices, UINT stride) override;
  std::unique_ptr<device_line_t> create_line() override;
  std::shared_ptr<device_texture_t> bitmap_texture(const std::string& name) override;
  void add_reset_listener(device_reset_callback_t callback, void* user) override;
  void remove_reset_listener(device_reset_callback_t callback, void* user) override;
  RECT client_rect() override;
  double display_scale() override;

 private:
  std::vector<std::unique_ptr<graphic::texture_scope_t>> textures_;
  std::vector<std::unique_ptr<graphic::filter_scope_t>> filters_;
};

}  // namespace sorvane::stratum
