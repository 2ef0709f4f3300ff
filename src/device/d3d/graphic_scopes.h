// Scoped savers of device state: each reads the old value, sets the new one and puts the old one back
// when it ends (also when the scope is left by an exception). A failed read only disables that
// restore. They work on the device of D3DApplication::Instance().
#pragma once

#include "device/d3d/d3d_application.h"

namespace sorvane::graphic {

inline IDirect3DDevice9* current_device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// One render state.
class render_state_scope_t {
 public:
  render_state_scope_t(D3DRENDERSTATETYPE state, DWORD value) : state_(state) {
    IDirect3DDevice9* d = current_device();
    if (!d) return;
    saved_ = SUCCEEDED(d->GetRenderState(state, &old_));
    d->SetRenderState(state, value);
  }
  ~render_state_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetRenderState(state_, old_);
  }
  render_state_scope_t(const render_state_scope_t&) = delete;
  render_state_scope_t& operator=(const render_state_scope_t&) = delete;

 private:
  D3DRENDERSTATETYPE state_;
  DWORD old_ = 0;
  bool saved_ = false;
};

// One texture-stage state.
class texture_stage_scope_t {
 public:
  texture_stage_scope_t(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) : stage_(stage), type_(type) {
    IDirect3DDevice9* d = current_device();
    if (!d) return;
    saved_ = SUCCEEDED(d->GetTextureStageState(stage, type, &old_));
    d->SetTextureStageState(stage, type, value);
  }
  ~texture_stage_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetTextureStageState(stage_, type_, old_);
  }
  texture_stage_scope_t(const texture_stage_scope_t&) = delete;
  texture_stage_scope_t& operator=(const texture_stage_scope_t&) = delete;

 private:
  DWORD stage_;
  D3DTEXTURESTAGESTATETYPE type_;
  DWORD old_ = 0;
  bool saved_ = false;
};

// One sampler state: kept (and put back at the end), optionally set.
class sampler_state_keeper_t {
 public:
  sampler_state_keeper_t(DWORD sampler, D3DSAMPLERSTATETYPE type) : sampler_(sampler), type_(type) {
    IDirect3DDevice9* d = current_device();
    if (d) saved_ = SUCCEEDED(d->GetSamplerState(sampler, type, &old_));
  }
  sampler_state_keeper_t(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) : sampler_state_keeper_t(sampler, type) {
    if (IDirect3DDevice9* d = current_device()) d->SetSamplerState(sampler, type, value);
  }
  ~sampler_state_keeper_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetSamplerState(sampler_, type_, old_);
  }
  sampler_state_keeper_t(const sampler_state_keeper_t&) = delete;
  sampler_state_keeper_t& operator=(const sampler_state_keeper_t&) = delete;

 private:
  DWORD sampler_;
  D3DSAMPLERSTATETYPE type_;
  DWORD old_ = 0;
  bool saved_ = false;
};

// Sampler 0's minification then magnification filter (1 point, 2 linear); the end puts back the
// magnification filter first.
class filter_scope_t {
 public:
  explicit filter_scope_t(DWORD filter) : min_(0, D3DSAMP_MINFILTER, filter), mag_(0, D3DSAMP_MAGFILTER, filter) {}

 private:
  sampler_state_keeper_t min_;
  sampler_state_keeper_t mag_;
};

// The vertex format: kept, optionally set.
class fvf_keeper_t {
 public:
  fvf_keeper_t() {
    IDirect3DDevice9* d = current_device();
    if (d) saved_ = SUCCEEDED(d->GetFVF(&old_));
  }
  explicit fvf_keeper_t(DWORD fvf) : fvf_keeper_t() {
    if (IDirect3DDevice9* d = current_device()) d->SetFVF(fvf);
  }
  ~fvf_keeper_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetFVF(old_);
  }
  fvf_keeper_t(const fvf_keeper_t&) = delete;
  fvf_keeper_t& operator=(const fvf_keeper_t&) = delete;

 private:
  DWORD old_ = 0;
  bool saved_ = false;
};

// The world transform.
class world_scope_t {
 public:
  explicit world_scope_t(const D3DMATRIX& world) {
    IDirect3DDevice9* d = current_device();
    if (!d) return;
    saved_ = SUCCEEDED(d->GetTransform(D3DTS_WORLD, &old_));
    d->SetTransform(D3DTS_WORLD, &world);
  }
  ~world_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetTransform(D3DTS_WORLD, &old_);
  }
  world_scope_t(const world_scope_t&) = delete;
  world_scope_t& operator=(const world_scope_t&) = delete;

 private:
  D3DMATRIX old_{};
  bool saved_ = false;
};

// A blend set: operation, source and destination factors.
struct raw_blend_ex_t {
  DWORD op = D3DBLENDOP_ADD;
  DWORD src = D3DBLEND_SRCALPHA;
  DWORD dest = D3DBLEND_INVSRCALPHA;

  // Reads the device's set; false when a read failed.
  bool capture() {
    IDirect3DDevice9* d = current_device();
    return d && SUCCEEDED(d->GetRenderState(D3DRS_BLENDOP, &op)) &&
           SUCCEEDED(d->GetRenderState(D3DRS_SRCBLEND, &src)) && SUCCEEDED(d->GetRenderState(D3DRS_DESTBLEND, &dest));
  }
  void apply() const {
    IDirect3DDevice9* d = current_device();
    if (!d) return;
    d->SetRenderState(D3DRS_BLENDOP, op);
    d->SetRenderState(D3DRS_SRCBLEND, src);
    d->SetRenderState(D3DRS_DESTBLEND, dest);
  }
  bool operator==(const raw_blend_ex_t&) const = default;
};

// Add, SRCALPHA, INVSRCALPHA.
inline constexpr raw_blend_ex_t default_blend_ex{D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};

// A blend set for the scope; the captured one goes back at the end.
class blend_scope_t {
 public:
  explicit blend_scope_t(const raw_blend_ex_t& blend) {
    saved_ = old_.capture();
    if (!saved_ || !(old_ == blend)) blend.apply();
  }
  ~blend_scope_t() {
    if (saved_) old_.apply();
  }
  blend_scope_t(const blend_scope_t&) = delete;
  blend_scope_t& operator=(const blend_scope_t&) = delete;

 private:
  raw_blend_ex_t old_;
  bool saved_ = false;
};

// The render states of pre-transformed 2D drawing: blending on with the default blend set, no
// lighting, no culling, no depth test or depth writes, no fog.
class draw_state_scope_t {
 public:
  draw_state_scope_t()
      : blend_(default_blend_ex),
        blending_(D3DRS_ALPHABLENDENABLE, TRUE),
        lighting_(D3DRS_LIGHTING, FALSE),
        cull_(D3DRS_CULLMODE, D3DCULL_NONE),
        z_(D3DRS_ZENABLE, D3DZB_FALSE),
        z_write_(D3DRS_ZWRITEENABLE, FALSE),
        fog_(D3DRS_FOGENABLE, FALSE) {}

 private:
  blend_scope_t blend_;
  render_state_scope_t blending_;
  render_state_scope_t lighting_;
  render_state_scope_t cull_;
  render_state_scope_t z_;
  render_state_scope_t z_write_;
  render_state_scope_t fog_;
};

// The 2D drawing state: vertex format XYZRHW | DIFFUSE and the render states of draw_state_scope_t.
class scope_2d_t {
 public:
  scope_2d_t() : fvf_(D3DFVF_XYZRHW | D3DFVF_DIFFUSE) {}

 private:
  fvf_keeper_t fvf_;
  draw_state_scope_t states_;
};

// Stream source 0 (buffer, offset, stride): kept, optionally set. The kept buffer is held by a
// reference until it is put back.
class stream_scope_t {
 public:
  stream_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (d) saved_ = SUCCEEDED(d->GetStreamSource(0, &old_, &offset_, &stride_));
  }
  stream_scope_t(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) : stream_scope_t() {
    if (IDirect3DDevice9* d = current_device()) d->SetStreamSource(0, buffer, offset, stride);
  }
  ~stream_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetStreamSource(0, old_, offset_, stride_);
    if (old_) old_->Release();
  }
  stream_scope_t(const stream_scope_t&) = delete;
  stream_scope_t& operator=(const stream_scope_t&) = delete;

 private:
  IDirect3DVertexBuffer9* old_ = nullptr;
  UINT offset_ = 0;
  UINT stride_ = 0;
  bool saved_ = false;
};

// The index buffer: kept, optionally set; the kept buffer is held by a reference until put back.
class indices_scope_t {
 public:
  indices_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (d) saved_ = SUCCEEDED(d->GetIndices(&old_));
  }
  explicit indices_scope_t(IDirect3DIndexBuffer9* buffer) : indices_scope_t() {
    if (IDirect3DDevice9* d = current_device()) d->SetIndices(buffer);
  }
  ~indices_scope_t() {
    IDirect3DDevice9* d = current_device();
    if (saved_ && d) d->SetIndices(old_);
    if (old_) old_->Release();
  }
  indices_scope_t(const indices_scope_t&) = delete;
  indices_scope_t& operator=(const indices_scope_t&) = delete;

 private:
  IDirect3DIndexBuffer9* old_ = nullptr;
  bool saved_ = false;
};

}  // namespace sorvane::graphic
