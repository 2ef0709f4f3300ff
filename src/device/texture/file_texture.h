// sorvane::graphic::file_texture_t: a picture file as a texture, for the drawing nodes that hold
// their pictures by shared pointer. The picture is loaded (shared by path) when poll() is first
// called with a device; until then its state is 0, afterwards 1 (the texture is readable) or −1 (the
// picture could not be loaded). Dropping the object releases the texture.
#pragma once

#include <string>

#include "device/texture/d3d_texture.h"

namespace sorvane::graphic {

class file_texture_t {
 public:
  // `quality` is kept for the callers that pass one; it does not change the load.
  explicit file_texture_t(std::string path, int quality = 0);
  file_texture_t(const file_texture_t&) = delete;
  file_texture_t& operator=(const file_texture_t&) = delete;

  // Settles the state: 0 while waiting (no device yet), 1 loaded, −1 failed. Later calls only
  // return the settled state.
  int poll();
  int state() const { return state_; }

  const std::string& path() const { return path_; }
  int quality() const { return quality_; }
  int image_width() const { return texture_ ? texture_->image_width : 0; }
  int image_height() const { return texture_ ? texture_->image_height : 0; }
  int texture_width() const { return texture_ ? texture_->width : 0; }
  int texture_height() const { return texture_ ? texture_->height : 0; }
  D3DTexture* d3d_texture() const { return texture_.get(); }
  IDirect3DTexture9* texture() const { return texture_ ? texture_->texture.get() : nullptr; }

 private:
  std::string path_;
  int quality_;
  int state_ = 0;
  D3DTextureRef texture_;
};

}  // namespace sorvane::graphic
