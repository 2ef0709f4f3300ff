// Swaps clockwise and counter-clockwise culling while it lives (nothing for any other mode): a
// mirrored model's faces turn the other way on screen.
#pragma once

#include "device/d3d/d3d_application.h"

class mirrored_cull_t {
 public:
  explicit mirrored_cull_t(bool mirrored) {
    D3DApplication* app = D3DApplication::Instance();
    IDirect3DDevice9* device = app ? app->device : nullptr;
    if (!mirrored || !device || FAILED(device->GetRenderState(D3DRS_CULLMODE, &saved_))) return;
    if (saved_ != D3DCULL_CW && saved_ != D3DCULL_CCW) return;
    device->SetRenderState(D3DRS_CULLMODE, saved_ == D3DCULL_CW ? D3DCULL_CCW : D3DCULL_CW);
    device_ = device;
  }
  ~mirrored_cull_t() {
    if (device_) device_->SetRenderState(D3DRS_CULLMODE, saved_);
  }
  mirrored_cull_t(const mirrored_cull_t&) = delete;
  mirrored_cull_t& operator=(const mirrored_cull_t&) = delete;

 private:
  IDirect3DDevice9* device_ = nullptr;
  DWORD saved_ = 0;
};
