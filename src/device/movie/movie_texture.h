// The streaming texture a movie's pictures are shown through: each new picture is written into
// one texture of the picture's size (made again only when the size changes) and drawn as one quad.
#pragma once

#include "device/movie/movie_decoder.h"
#include "device/texture/d3d_texture.h"

namespace sorvane::movie {

class movie_texture_t {
 public:
  // Writes the picture into the texture; false when there is no device or the write failed.
  bool upload(const video_frame_t& frame);
  // Draws the last picture uploaded, keeping its shape, centred in `area`.
  void draw(const RECT& area) const;
  bool ready() const { return texture_ && width_ > 0; }

 private:
  D3DTextureRef texture_;
  int width_ = 0, height_ = 0;
};

}  // namespace sorvane::movie
