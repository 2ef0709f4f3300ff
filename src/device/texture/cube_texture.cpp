/*
 * Loads cube maps from one picture with six square faces in a row and shares them by name. A list
 * of bare pointers, entered by the constructor and left by the destructor, serves as the cache: it
 * holds no references, so a cube can be found only while someone keeps it. Loading searches the
 * list, decodes the picture, uploads each face with its mip levels, and creates the shared object
 * last.
 */
#include "device/texture/cube_texture.h"

#include <algorithm>

#include "app/files/content_name.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"
#include "device/texture/picture_decoder.h"
#include "device/texture/texture_settings.h"

namespace {

std::vector<D3DCubeTexture*>& CubeList() {
  // Never destroyed: objects held by other statics leave it at program end, in any order.
  static auto* list = new std::vector<D3DCubeTexture*>();
  return *list;
}

std::string Key(const std::string& name) { return sorvane::files::FoldCase(sorvane::files::MapSeparators(name)); }

}  // namespace

D3DCubeTexture::D3DCubeTexture() { CubeList().push_back(this); }

D3DCubeTexture::~D3DCubeTexture() {
  texture.reset();
  auto& list = CubeList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

HRESULT LoadCubeTexture(const char* path, D3DCubeTexture** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  CCriticalSection::CLock lock(TextureLock());
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !path) return E_FAIL;
  const std::string key = Key(path);
  for (D3DCubeTexture* c : CubeList()) {
    // Both sides go through Key, since `name` keeps the path as first given. A hit adds a
    // reference for the caller.
    if (Key(c->name) == key) {
      c->AddRef();
      *out = c;
      return D3D_OK;
    }
  }
  const auto picture = LoadPictureFile(path, "LoadCubeTexture");
  if (!picture) return E_FAIL;
  const int size = picture->height;
  if (size <= 0 || picture->width != size * 6) {
    DebugPrintf("%s: %s \"%s\"", "LoadCubeTexture", "not six square faces side by side", path);
    return E_FAIL;
  }
  const D3DFORMAT format = (picture->channels == 2 || picture->channels == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  IDirect3DCubeTexture9* made = nullptr;
  HRESULT hr = app->device->CreateCubeTexture(static_cast<UINT>(size), static_cast<UINT>(EffectiveTextureMipLevels()),
                                              0, format, D3DPOOL_MANAGED, &made);
  if (FAILED(hr)) {
    DebugPrintf("%s: %s \"%s\"", "LoadCubeTexture", D3DErrorText(hr), path);
    return hr;
  }
  for (UINT f = 0; f < 6 && SUCCEEDED(hr); ++f) {
    // Each level of the face: the face reduced by 2 × 2 averages.
    std::vector<std::uint8_t> level(static_cast<std::size_t>(size) * size * 4);
    // Cuts the face out of the wide rows: for size 64, row 1 of face 2 starts at pixel 384 + 128 =
    // 512, byte 2048.
    for (int y = 0; y < size; ++y)
      std::copy_n(
          &picture->rgba[(static_cast<std::size_t>(y) * picture->width + static_cast<std::size_t>(f) * size) * 4],
          static_cast<std::size_t>(size) * 4, &level[static_cast<std::size_t>(y) * size * 4]);
    int lw = size, lh = size;
    for (UINT l = 0; l < made->GetLevelCount() && SUCCEEDED(hr); ++l) {
      // Each level is made from the one before, so lw and lh shrink with it and give the row pitch
      // below.
      if (l > 0) level = HalveRGBA(level, lw, lh, &lw, &lh);
      hr = made->UpdateFromRGBA(static_cast<D3DCUBEMAP_FACES>(f), l, nullptr, level.data(), static_cast<UINT>(lw) * 4);
    }
  }
  if (FAILED(hr)) {
    // No CountedRef owns `made` yet, so it has to be released by hand.
    made->Release();
    DebugPrintf("%s: %s \"%s\"", "LoadCubeTexture", D3DErrorText(hr), path);
    return hr;
  }
  // Constructed only after every upload has worked, because the constructor lists it at once and
  // later loads would find it.
  auto* cube = new D3DCubeTexture();
  cube->name = path;
  cube->face_size = size;
  cube->texture = CountedRef<IDirect3DCubeTexture9>::Adopt(made);
  *out = cube;
  return D3D_OK;
}

std::size_t CubeTextureCount() {
  CCriticalSection::CLock lock(TextureLock());
  return CubeList().size();
}
