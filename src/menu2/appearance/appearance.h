// Appearances: the look of one part of a menu (frame, button, scroll bar, cursor bar, picture).
// Widgets own them through std::shared_ptr, set their size, scale, alpha or state, call Update while
// they are marked changed, and call Draw with a draw parameter. Appearances take serial numbers as
// widgets do.
#pragma once

#include <cstdint>
#include <memory>

#include "menu2/appearance/draw_param.h"
#include "menu2/appearance/frame_images.h"

namespace menu2 {

class CAppearance {
 public:
  CAppearance();
  virtual ~CAppearance();
  CAppearance(const CAppearance&) = delete;
  CAppearance& operator=(const CAppearance&) = delete;

  virtual void Update() = 0;
  virtual void Draw(const SDrawParam& param) = 0;

  std::uint32_t id;
  bool changed = true;  // the owner calls Update before the next Draw while set
};

// One textured quad of (a part of) a picture.
class CImageAppearance : public CAppearance {
 public:
  explicit CImageAppearance(float offset_x = 0.0f, float offset_y = 0.0f);

  // The texture and the part of the picture shown (null: the whole picture).
  void SetTexture(texture_ptr texture, const SFloatRect* source = nullptr);
  void Update() override;
  void Draw(const SDrawParam& param) override;

  const texture_ptr& Texture() const { return texture_; }
  const SFloatRect& Source() const { return source_; }
  float offset[2];
  const SVertex* Vertices() const { return vertices_; }

 private:
  texture_ptr texture_;
  bool whole_image_ = true;
  SFloatRect source_{0, 0, 0, 0};
  float uv_scale_[2] = {1.0f, 1.0f};
  SVertex vertices_[4]{};
};

}  // namespace menu2
