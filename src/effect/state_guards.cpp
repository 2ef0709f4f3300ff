/*
 * Swaps single device states and puts them back. Set reads the old value before it writes the new
 * one, and records the state only when that read succeeded, so Restore can tell from the guard
 * alone whether there is anything to undo. The overlay group chains five such guards and unwinds
 * them in reverse.
 */
#include "effect/state_guards.h"

#include "device/d3d/d3d_application.h"

namespace {

// Looked up on every call, so a guard holds no device pointer between Set and Restore. Null
// without an application or device.
IDirect3DDevice9* guard_device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

}  // namespace

void D3DRenderStateGuard::Set(D3DRENDERSTATETYPE render_state, DWORD value) {
  // Emptied first, so that a reused guard whose read fails does not restore the state of its
  // previous use.
  state = kEmptyGuard;
  IDirect3DDevice9* d = guard_device();
  DWORD old = 0;
  if (!d || FAILED(d->GetRenderState(render_state, &old))) return;
  state = render_state;
  saved = old;
  d->SetRenderState(render_state, value);
}

void D3DRenderStateGuard::Restore() {
  IDirect3DDevice9* d = guard_device();
  // The guard is not emptied afterwards: a second Restore writes the saved value again.
  if (state == kEmptyGuard || !d) return;
  d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), saved);
}

void D3DSamplerStateGuard::Set(D3DSAMPLERSTATETYPE sampler_state, DWORD value) {
  state = kEmptyGuard;
  IDirect3DDevice9* d = guard_device();
  DWORD old = 0;
  if (!d || FAILED(d->GetSamplerState(stage, sampler_state, &old))) return;
  // Restore uses the stage field again, so stage must not change between the two calls.
  state = sampler_state;
  saved = old;
  d->SetSamplerState(stage, sampler_state, value);
}

void D3DSamplerStateGuard::Restore() {
  IDirect3DDevice9* d = guard_device();
  if (state == kEmptyGuard || !d) return;
  d->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(state), saved);
}

void D3DTextureStageStateGuard::Set(D3DTEXTURESTAGESTATETYPE stage_state, DWORD value) {
  state = kEmptyGuard;
  IDirect3DDevice9* d = guard_device();
  DWORD old = 0;
  if (!d || FAILED(d->GetTextureStageState(stage, stage_state, &old))) return;
  state = stage_state;
  saved = old;
  d->SetTextureStageState(stage, stage_state, value);
}

void D3DTextureStageStateGuard::Restore() {
  IDirect3DDevice9* d = guard_device();
  if (state == kEmptyGuard || !d) return;
  d->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), saved);
}

// Each Set saves what it finds, so calling this twice without Restore would lose the original
// values.
void screen_overlay_states_t::Set() {
  colour_op.Set(D3DTSS_COLOROP, D3DTOP_MODULATE);
  src_blend.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dest_blend.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  z_enable.Set(D3DRS_ZENABLE, FALSE);
  z_write.Set(D3DRS_ZWRITEENABLE, FALSE);
}

void screen_overlay_states_t::Restore() {
  z_write.Restore();
  z_enable.Restore();
  dest_blend.Restore();
  src_blend.Restore();
  colour_op.Restore();
}
