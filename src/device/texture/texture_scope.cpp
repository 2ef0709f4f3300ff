/*
 * Swaps a stage's texture in the constructor and swaps it back in the destructor. The file-texture
 * and D3DTexture constructors reduce their argument to a plain Direct3D pointer and delegate to
 * the last one, which does the work.
 */
#include "device/texture/texture_scope.h"

#include "core/log.h"
#include "device/d3d/d3d_application.h"

namespace sorvane::graphic {

namespace {

IDirect3DTexture9* Polled(const std::shared_ptr<file_texture_t>& texture) {
  if (!texture) return nullptr;
  return texture->poll() == 1 ? texture->texture() : nullptr;
}

}  // namespace

texture_scope_t::texture_scope_t(const std::shared_ptr<file_texture_t>& texture, DWORD stage)
    : texture_scope_t(Polled(texture), stage) {}

texture_scope_t::texture_scope_t(D3DTexture* texture, DWORD stage)
    : texture_scope_t(texture ? texture->texture.get() : nullptr, stage) {}

texture_scope_t::texture_scope_t(IDirect3DBaseTexture9* texture, DWORD stage) : stage_(stage) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  device_ = app->device;
  IDirect3DBaseTexture9* bound = nullptr;
  device_->GetTexture(stage_, &bound);
  saved_ = CountedRef<IDirect3DBaseTexture9>::Adopt(bound);
  const HRESULT hr = device_->SetTexture(stage_, texture);
  if (FAILED(hr)) DebugPrintf("%s: %s", "D3D_SetTexture", D3DErrorText(hr));
}

texture_scope_t::~texture_scope_t() {
  // device_ stays null when the constructor found no device, and then nothing was saved to put
  // back. Nested scopes on one stage must end in reverse order.
  if (!device_) return;
  device_->SetTexture(stage_, saved_);
}

}  // namespace sorvane::graphic
