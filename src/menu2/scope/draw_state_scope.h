// The toolkit's scoped device state. Menus draw in the middle of other scenes, so every state they
// change goes through a scope that reads the old value first and puts it back when the scope ends
// (also when it is left by an exception). A failed read only disables that state's restore.
#pragma once

#include "device/d3d/graphic_scopes.h"
#include "device/texture/d3d_texture.h"

namespace menu2 {

using render_state_saver_t = sorvane::graphic::render_state_scope_t;
using sampler_state_saver_t = sorvane::graphic::sampler_state_keeper_t;

// Sampler 0's minification then magnification filter (1 point, 2 linear); the end puts back the
// magnification filter first.
using filter_pair_scope_t = sorvane::graphic::filter_scope_t;

// The texture of stage 0: kept with a reference and set to the given texture's Direct3D texture
// (or none); a failing set is logged as "D3D_SetTexture: <error>".
class texture_scope_t {
 public:
  explicit texture_scope_t(D3DTexture* texture);
  texture_scope_t();  // keeps the texture, sets nothing
  ~texture_scope_t();
  texture_scope_t(const texture_scope_t&) = delete;
  texture_scope_t& operator=(const texture_scope_t&) = delete;

 private:
  IDirect3DBaseTexture9* old_ = nullptr;
  bool saved_ = false;
};

using stream_scope_t = sorvane::graphic::stream_scope_t;
using index_scope_t = sorvane::graphic::indices_scope_t;
using fvf_scope_t = sorvane::graphic::fvf_keeper_t;

// The texture load divisor held at 1 (full size); a saved 0 comes back as 1.
class load_divisor_scope_t {
 public:
  load_divisor_scope_t();
  ~load_divisor_scope_t();
  load_divisor_scope_t(const load_divisor_scope_t&) = delete;
  load_divisor_scope_t& operator=(const load_divisor_scope_t&) = delete;

 private:
  int old_;
};

// The toolkit's 2D state in one step. Members are declared in the order the states are saved, so
// they are put back in exactly the reverse order: divisor, vertex format, texture, index buffer,
// stream, filters (magnification first), address V, address U, then the render states backwards.
class draw_state_scope_t {
 public:
  explicit draw_state_scope_t(bool linear);

 private:
  render_state_saver_t cull_, lighting_, z_, z_write_, z_func_, src_blend_, dest_blend_, blend_op_, blend_, alpha_test_,
      alpha_func_, alpha_ref_, scissor_, stencil_, stencil_ref_, stencil_mask_, stencil_write_mask_, stencil_func_,
      stencil_fail_, stencil_z_fail_, stencil_pass_;
  sampler_state_saver_t address_u_, address_v_;
  filter_pair_scope_t filter_;
  stream_scope_t stream_;
  index_scope_t indices_;
  texture_scope_t texture_;
  fvf_scope_t fvf_;
  load_divisor_scope_t divisor_;
};

}  // namespace menu2
