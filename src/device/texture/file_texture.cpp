/*
 * Loads a picture as a shared texture at the first poll that finds a device, and keeps the
 * outcome.
 */
#include "device/texture/file_texture.h"

#include <utility>

#include "device/d3d/d3d_application.h"

namespace sorvane::graphic {

file_texture_t::file_texture_t(std::string path, int quality) : path_(std::move(path)), quality_(quality) {}

int file_texture_t::poll() {
  if (state_ != 0) return state_;
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return state_;
  D3DTexture* loaded = nullptr;
  if (SUCCEEDED(LoadTexture(path_.c_str(), &loaded, false)) && loaded && loaded->texture) {
    texture_ = D3DTextureRef::Adopt(loaded);
    state_ = 1;
  } else {
    // A shared record can be found while its Direct3D texture is null; its reference is then given
    // back.
    if (loaded) loaded->Release();
    state_ = -1;
  }
  return state_;
}

}  // namespace sorvane::graphic
