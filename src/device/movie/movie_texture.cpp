/*
 * Copies each decoded picture into one managed texture and draws it centred with its shape kept.
 * width_ and height_ are set only once a texture of that size is made, and draw() does nothing
 * until then.
 */
#include "device/movie/movie_texture.h"

#include <algorithm>

namespace sorvane::movie {

bool movie_texture_t::upload(const video_frame_t& frame) {
  if (!texture_ || frame.width != width_ || frame.height != height_) {
    // The size is cleared along with the texture, so a failed creation leaves ready() false.
    texture_.reset();
    width_ = height_ = 0;
    D3DTexture* made = nullptr;
    if (FAILED(CreateEmptyTexture(&made, static_cast<UINT>(frame.width), static_cast<UINT>(frame.height), 1, 0,
                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)))
      return false;
    texture_ = D3DTextureRef::Adopt(made);
    width_ = frame.width;
    height_ = frame.height;
  }
  const RECT area{0, 0, frame.width, frame.height};
  return texture_->texture && SUCCEEDED(WriteTextureRGBA(texture_->texture.get(), area, frame.rgba.data(),
                                                         static_cast<UINT>(frame.width * 4)));
}

void movie_texture_t::draw(const RECT& area) const {
  if (!ready()) return;
  const double aw = area.right - area.left, ah = area.bottom - area.top;
  // The smaller ratio fits both sides: 1920 × 1080 in an 800 × 800 area is drawn 800 × 450, from
  // 175 below the top.
  const double scale = std::min(aw / width_, ah / height_);
  const float w = static_cast<float>(width_ * scale), h = static_cast<float>(height_ * scale);
  const float left = static_cast<float>(area.left + (aw - w) / 2.0);
  const float top = static_cast<float>(area.top + (ah - h) / 2.0);
  const QuadRect dest{left, top, left + w, top + h};
  D3DTexture::DrawQuad(texture_.get(), &dest, nullptr, 0xFFFFFFFFu);
}

}  // namespace sorvane::movie
