// sorvane::graphic::texture_scope_t: binds a texture (or none) to a texture stage for the length of a
// scope and puts back the texture that was bound before. A file texture is polled first, so a
// picture made this frame is drawn as soon as it is loaded; one that is not (yet) loaded binds none.
#pragma once

#include <memory>

#include "device/texture/d3d_texture.h"
#include "device/texture/file_texture.h"

namespace sorvane::graphic {

class texture_scope_t {
 public:
  texture_scope_t(const std::shared_ptr<file_texture_t>& texture, DWORD stage);
  texture_scope_t(D3DTexture* texture, DWORD stage);
  texture_scope_t(IDirect3DBaseTexture9* texture, DWORD stage);
  texture_scope_t(IDirect3DTexture9* texture, DWORD stage)
      : texture_scope_t(static_cast<IDirect3DBaseTexture9*>(texture), stage) {}
  texture_scope_t(std::nullptr_t, DWORD stage) : texture_scope_t(static_cast<IDirect3DBaseTexture9*>(nullptr), stage) {}
  ~texture_scope_t();
  texture_scope_t(const texture_scope_t&) = delete;
  texture_scope_t& operator=(const texture_scope_t&) = delete;

 private:
  IDirect3DDevice9* device_ = nullptr;
  DWORD stage_;
  CountedRef<IDirect3DBaseTexture9> saved_;
};

}  // namespace sorvane::graphic
