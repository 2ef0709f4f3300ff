// The appearance base and the picture appearance.
#include "menu2/appearance/appearance.h"

#include <algorithm>
#include <limits>

#include "menu2/widget/serial.h"

namespace menu2 {

// The serial taken here is matched by one ReleaseSerial in the destructor; copying is deleted, so
// the pair stays balanced.
CAppearance::CAppearance() : id(TakeSerial()) {}
CAppearance::~CAppearance() { ReleaseSerial(); }

CImageAppearance::CImageAppearance(float offset_x, float offset_y) : offset{offset_x, offset_y} {}

void CImageAppearance::SetTexture(texture_ptr texture, const SFloatRect* source) {
  texture_ = std::move(texture);
  whole_image_ = source == nullptr;
  // Without a texture the old source and scale stay as they were; Draw skips the picture until a
  // new one is set.
  if (!texture_) {
    changed = true;
    return;
  }
  const D3DTexture& t = *texture_;
  source_ = source ? *source : SFloatRect{0, 0, static_cast<float>(t.image_width), static_cast<float>(t.image_height)};
  // Picture pixels to texture coordinates: the used part over the allocated size, per picture pixel.
  const float tiny = std::numeric_limits<float>::min();
  const float iw = static_cast<float>(std::max(t.image_width, 1)), ih = static_cast<float>(std::max(t.image_height, 1));
  // A 100-pixel picture using 100 of 128 allocated texels gives 100 / 128 / 100 = 1/128 per pixel.
  // The lower limit keeps the scale above zero.
  uv_scale_[0] = std::max(static_cast<float>(t.used_width) / std::max(t.width, 1) / iw, tiny);
  uv_scale_[1] = std::max(static_cast<float>(t.used_height) / std::max(t.height, 1) / ih, tiny);
  changed = true;
}

// `offset` is a public field that does not set `changed` itself, so code that moves the picture
// must see that this runs again.
void CImageAppearance::Update() {
  const float w = source_.right - source_.left, h = source_.bottom - source_.top;
  SetQuad(vertices_, Pixel(offset[0]), Pixel(offset[1]), Pixel(offset[0] + w), Pixel(offset[1] + h),
          source_.left * uv_scale_[0], source_.top * uv_scale_[1], source_.right * uv_scale_[0],
          source_.bottom * uv_scale_[1]);
  changed = false;
}

// Draws the corners of the last Update without refreshing them, so the owner must call Update
// first when `changed` is set.
void CImageAppearance::Draw(const SDrawParam& param) {
  if (!texture_ || param.alpha <= 0.0f) return;
  DrawQuads(texture_.get(), vertices_, 1, param);
}

}  // namespace menu2
