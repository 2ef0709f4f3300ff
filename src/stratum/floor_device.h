// What the floor's drawing aids (lines, boxes, markers, the frame) ask of the drawing device: render
// states and the vertex format read and set by number, texture and filter bindings kept for a scope,
// indexed draws from memory, line objects, the frame's picture, device-reset listeners and the
// screen's drawing rectangle and scale. The drawing side implements it over the device; without
// one a floor's aids still project and cull but draw nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3dx9_math.h"

namespace sorvane::stratum {

// A line object: strips of lines of a width, drawn between begin and end.
class device_line_t {
 public:
  virtual ~device_line_t() = default;
  virtual void set_width(float width) = 0;
  virtual float width() const = 0;
  virtual void begin() = 0;
  // One strip of 3D points, taken to the screen by the combined view-projection matrix.
  virtual void draw_transform(std::span<const D3DXVECTOR3> points, const D3DXMATRIX& transform, D3DCOLOR colour) = 0;
  virtual void end() = 0;
  virtual void on_lost_device() = 0;
  virtual void on_reset_device() = 0;
};

// A picture held by the drawing side (the frame's texture); its identity is all the floor sees.
class device_texture_t {
 public:
  virtual ~device_texture_t() = default;
};

using device_reset_callback_t = void (*)(int phase, BOOL ok, void* user);

class floor_device_t {
 public:
  virtual ~floor_device_t() = default;

  virtual DWORD render_state(D3DRENDERSTATETYPE state) = 0;
  virtual void set_render_state(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual DWORD fvf() = 0;
  virtual void set_fvf(DWORD fvf) = 0;

  // Binds a texture (null: none) to a stage until the matching pop, which puts the earlier one back.
  virtual void push_texture(DWORD stage, const device_texture_t* texture) = 0;
  virtual void pop_texture(DWORD stage) = 0;
  // Sets sampler 0's minification and magnification filters until the matching pop.
  virtual void push_filter(DWORD filter) = 0;
  virtual void pop_filter() = 0;

  // Indexed triangles from memory (16- or 32-bit indices as `index_format` says).
  virtual void draw_indexed_triangles(UINT vertex_count, UINT triangle_count, const void* indices,
                                      D3DFORMAT index_format, const void* vertices, UINT stride) = 0;

  // A new line object, or null when the device cannot make one.
  virtual std::unique_ptr<device_line_t> create_line() = 0;
  // The picture of a file of the bitmap kind ("battle\\waku02b").
  virtual std::shared_ptr<device_texture_t> bitmap_texture(const std::string& name) = 0;

  virtual void add_reset_listener(device_reset_callback_t callback, void* user) = 0;
  virtual void remove_reset_listener(device_reset_callback_t callback, void* user) = 0;

  // The drawing rectangle (the 1280 x 720 design area scaled and centred) and its scale.
  virtual RECT client_rect() = 0;
  virtual double display_scale() = 0;
};

// Keeps a render state for a scope: read, optionally set, written back at the end.
class floor_state_scope_t {
 public:
  floor_state_scope_t(floor_device_t& device, D3DRENDERSTATETYPE state)
      : device_(device), state_(state), old_(device.render_state(state)) {}
  floor_state_scope_t(floor_device_t& device, D3DRENDERSTATETYPE state, DWORD value)
      : floor_state_scope_t(device, state) {
    device_.set_render_state(state_, value);
  }
  ~floor_state_scope_t() { device_.set_render_state(state_, old_); }
  floor_state_scope_t(const floor_state_scope_t&) = delete;
  floor_state_scope_t& operator=(const floor_state_scope_t&) = delete;

 private:
  floor_device_t& device_;
  D3DRENDERSTATETYPE state_;
  DWORD old_;
};

// Keeps the vertex format for a scope and sets a new one.
class floor_fvf_scope_t {
 public:
  floor_fvf_scope_t(floor_device_t& device, DWORD fvf) : device_(device), old_(device.fvf()) { device.set_fvf(fvf); }
  ~floor_fvf_scope_t() { device_.set_fvf(old_); }
  floor_fvf_scope_t(const floor_fvf_scope_t&) = delete;
  floor_fvf_scope_t& operator=(const floor_fvf_scope_t&) = delete;

 private:
  floor_device_t& device_;
  DWORD old_;
};

// A texture bound to a stage for a scope.
class floor_texture_scope_t {
 public:
  floor_texture_scope_t(floor_device_t& device, DWORD stage, const device_texture_t* texture)
      : device_(device), stage_(stage) {
    device.push_texture(stage, texture);
  }
  ~floor_texture_scope_t() { device_.pop_texture(stage_); }
  floor_texture_scope_t(const floor_texture_scope_t&) = delete;
  floor_texture_scope_t& operator=(const floor_texture_scope_t&) = delete;

 private:
  floor_device_t& device_;
  DWORD stage_;
};

// Sampler 0's filters for a scope.
class floor_filter_scope_t {
 public:
  floor_filter_scope_t(floor_device_t& device, DWORD filter) : device_(device) { device.push_filter(filter); }
  ~floor_filter_scope_t() { device_.pop_filter(); }
  floor_filter_scope_t(const floor_filter_scope_t&) = delete;
  floor_filter_scope_t& operator=(const floor_filter_scope_t&) = delete;

 private:
  floor_device_t& device_;
};

}  // namespace sorvane::stratum
