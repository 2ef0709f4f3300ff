/*
 * Pairs one AddRef with one Release; a null texture skips both.
 */
#include "live2d/framework/l2d_texture_desc.h"

#include "platform/d3d9/device.h"

LAppTextureDesc::LAppTextureDesc(IDirect3DTexture9* texture) : texture_(texture) {
  if (texture_) texture_->AddRef();
}

LAppTextureDesc::~LAppTextureDesc() {
  if (texture_) texture_->Release();
}
