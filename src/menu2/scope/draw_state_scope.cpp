// The toolkit's scoped device state.
#include "menu2/scope/draw_state_scope.h"

#include "device/texture/texture_settings.h"

namespace menu2 {

using sorvane::graphic::current_device;

// GetTexture adds a reference to the texture it returns; the destructor gives it back.
texture_scope_t::texture_scope_t() {
  if (IDirect3DDevice9* d = current_device()) saved_ = SUCCEEDED(d->GetTexture(0, &old_));
}

// The delegated constructor runs first, so the old texture is read before the new one replaces it.
texture_scope_t::texture_scope_t(D3DTexture* texture) : texture_scope_t() {
  if (current_device()) D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
}

// The reference is released even when the device is gone or the restore is skipped. If no texture
// was bound, old_ is null and stage 0 is emptied again.
texture_scope_t::~texture_scope_t() {
  IDirect3DDevice9* d = current_device();
  if (saved_ && d) d->SetTexture(0, old_);
  if (old_) old_->Release();
}

load_divisor_scope_t::load_divisor_scope_t() : old_(TextureLoadDivisor) { TextureLoadDivisor = 1; }

load_divisor_scope_t::~load_divisor_scope_t() { TextureLoadDivisor = old_ == 0 ? 1 : old_; }

// texture_ and divisor_ are missing from the list because their default constructors do the work:
// one keeps the bound texture, the other sets the divisor to 1. The scissor test goes off here, so
// a scissor clip has to be set after this scope is made.
draw_state_scope_t::draw_state_scope_t(bool linear)
    : cull_(D3DRS_CULLMODE, D3DCULL_CCW),
      lighting_(D3DRS_LIGHTING, FALSE),
      z_(D3DRS_ZENABLE, 1),
      z_write_(D3DRS_ZWRITEENABLE, FALSE),
      z_func_(D3DRS_ZFUNC, D3DCMP_ALWAYS),
      src_blend_(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
      dest_blend_(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA),
      blend_op_(D3DRS_BLENDOP, D3DBLENDOP_ADD),
      blend_(D3DRS_ALPHABLENDENABLE, TRUE),
      alpha_test_(D3DRS_ALPHATESTENABLE, FALSE),
      alpha_func_(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL),
      alpha_ref_(D3DRS_ALPHAREF, 0),
      scissor_(D3DRS_SCISSORTESTENABLE, FALSE),
      stencil_(D3DRS_STENCILENABLE, FALSE),
      stencil_ref_(D3DRS_STENCILREF, 0),
      stencil_mask_(D3DRS_STENCILMASK, 0xFFFFFFFF),
      stencil_write_mask_(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF),
      stencil_func_(D3DRS_STENCILFUNC, D3DCMP_ALWAYS),
      stencil_fail_(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP),
      stencil_z_fail_(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP),
      stencil_pass_(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP),
      address_u_(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP),
      address_v_(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP),
      filter_(linear ? D3DTEXF_LINEAR : D3DTEXF_POINT),
      stream_(nullptr, 0, 0),
      indices_(nullptr) {}

}  // namespace menu2
