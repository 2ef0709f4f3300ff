// Button appearances.
#include "menu2/appearance/button_appearance.h"

namespace menu2 {

// The right and bottom edges are left out, so two buttons that touch do not both claim the shared
// edge.
bool CButtonAppearance::HitTest(POINT p, const SDrawParam& param) const {
  const SFloatRect r = GetRect(param);
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

CStandardButtonAppearance::CStandardButtonAppearance(int kind) {
  const bool half_faces = kind == 1 || kind == 3;
  texture_ptr image = GetFrameImage(half_faces ? 5 : 4);
  // Without the picture the faces stay empty: nothing is drawn, and the zero-sized rectangle can't
  // be hit.
  if (!image) return;
  const float w = static_cast<float>(image->image_width), h = static_cast<float>(image->image_height);
  SFloatRect source;
  if (half_faces) {
    // With w = 64, kind 1 takes columns 1 to 31 and kind 3 takes 33 to 63.
    const float x = kind == 1 ? 1.0f : w / 2 + 1;
    source = SFloatRect{x, 1.0f, x + w / 2 - 2, h - 1};
  } else {
    const float x = kind == 2 ? 1.0f : w / 2 + 1;
    source = SFloatRect{x, h / 2 + 1, x + w / 2 - 2, h - 1};
  }
  const float sw = source.right - source.left, sh = source.bottom - source.top;
  const float ox = -sw / 2, oy = -sh / 2;
  // Centred on the origin; state 1 shifts the face by (1, 2) and state 2 by (−1, −2).
  const float offsets[3][2] = {{ox, oy}, {ox + 1, oy + 2}, {ox - 1, oy - 2}};
  for (int i = 0; i < 3; ++i) {
    images[i].offset[0] = offsets[i][0];
    images[i].offset[1] = offsets[i][1];
    images[i].SetTexture(image, &source);
  }
}

std::shared_ptr<CStandardButtonAppearance> CStandardButtonAppearance::Make(int kind) {
  return std::make_shared<CStandardButtonAppearance>(kind);
}

void CStandardButtonAppearance::Draw(const SDrawParam& param) {
  if (state < 0 || state > 2) return;
  CImageAppearance& image = images[state];
  // The faces are refreshed here on demand, which is why the button's own Update can be empty.
  if (image.changed) image.Update();
  image.Draw(param);
}

SFloatRect CStandardButtonAppearance::GetRect(const SDrawParam& param) const {
  // Face 0 is measured whatever the state, so the hit area does not move while the button is
  // pressed.
  const CImageAppearance& image = images[0];
  const SFloatRect& s = image.Source();
  return param.TransformRect(SFloatRect{image.offset[0], image.offset[1], image.offset[0] + (s.right - s.left),
                                        image.offset[1] + (s.bottom - s.top)});
}

}  // namespace menu2
