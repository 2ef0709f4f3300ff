// Scroll-bar appearances.
#include "menu2/appearance/scroll_bar_appearance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace menu2 {

// Turns a value, range and page fraction into a thumb position, hit rectangles and textured quads.
// The setters clamp their input and raise the changed flag only when something differs; Update
// clears it and rebuilds the quads that Draw sends. Set the range before the value, because
// SetValue clamps to the range in force: 500 becomes 100 under the default 0 to 100. Geometry is
// laid out vertically and turned afterwards, by Place for rectangles and by Update for vertices.
void CScrollBarAppearance::SetRange() {
  const int v = std::clamp(value, 0, 1000);
  if (min != 0 || max != 1000 || v != value) changed = true;
  min = 0, max = 1000, value = v;
}

void CScrollBarAppearance::SetValue(int v) {
  const int clamped = max > min ? std::clamp(v, min, max) : min;
  if (clamped != value) changed = true;
  value = clamped;
}

void CScrollBarAppearance::SetPage(float p) {
  const float clamped = std::clamp(p, 0.0f, 1.0f);
  if (clamped != page) changed = true;
  page = clamped;
}

float CScrollBarAppearance::ThumbStart() const {
  // An empty or inverted range would divide by zero or run backwards: the thumb stays at the start.
  if (max <= min) return 0.0f;
  // The thumb travels only the length it does not cover, so at max its end meets the end of the
  // track. Length 200, page 0.25, range 0 to 1000 and value 500 give a span of 150 and a start of
  // 75.
  const float span = length - page * length;
  return static_cast<float>(value - min) * span / static_cast<float>(max - min);
}

CStandardScrollBarAppearance::CStandardScrollBarAppearance(float length, int orientation)
    : CScrollBarAppearance(length, orientation), image_(GetFrameImage(4)) {
  D3DXMatrixIdentity(&rotation_);
}

std::shared_ptr<CStandardScrollBarAppearance> CStandardScrollBarAppearance::Make(float length, int orientation) {
  return std::make_shared<CStandardScrollBarAppearance>(length, orientation);
}

float CStandardScrollBarAppearance::ImageWidth() const {
  return image_ ? static_cast<float>(image_->image_width) : 16.0f;
}
float CStandardScrollBarAppearance::ImageHeight() const {
  return image_ ? static_cast<float>(image_->image_height) : 16.0f;
}

// Update calls this only while rotationChanged is set, so code that changes orientation must set
// it too or the quads keep the old turn.
void CStandardScrollBarAppearance::RebuildRotation() {
  if (orientation == 1)
    D3DXMatrixRotationZ(&rotation_, -std::numbers::pi_v<float> / 2);
  else
    D3DXMatrixIdentity(&rotation_);
  rotationChanged = false;
}

// Builds its own rotation, so a query made before the first Update is already turned. The quarter
// turn sends (x, y) to (y, -x): corners (-2, 0) and (2, 100) become (0, 2) and (100, -2), which is
// why the results are sorted again.
SFloatRect CStandardScrollBarAppearance::Place(float x0, float y0, float x1, float y1, const SDrawParam& param) const {
  D3DXMATRIX rotation;
  if (orientation == 1)
    D3DXMatrixRotationZ(&rotation, -std::numbers::pi_v<float> / 2);
  else
    D3DXMatrixIdentity(&rotation);
  D3DXVECTOR3 a(x0, y0, 0), b(x1, y1, 0), ra, rb;
  D3DXVec3TransformCoord(&ra, &a, &rotation);
  D3DXVec3TransformCoord(&rb, &b, &rotation);
  const D3DXVECTOR3 pa = param.Transform(ra.x, ra.y), pb = param.Transform(rb.x, rb.y);
  return SFloatRect{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x), std::max(pa.y, pb.y)};
}

SFloatRect CStandardScrollBarAppearance::GetTrackRect(const SDrawParam& param) const {
  const float iw = ImageWidth(), ih = ImageHeight();
  return Place(-capScale[0] * iw / 2, -capScale[1] * ih / 2, capScale[2] * iw / 2, capScale[3] * ih / 2 + length,
               param);
}

SFloatRect CStandardScrollBarAppearance::GetThumbRect(const SDrawParam& param) const {
  const float iw = ImageWidth(), ih = ImageHeight(), t = ThumbStart();
  return Place(-capScale[0] * iw / 2, t - capScale[1] * ih / 2, capScale[2] * iw / 2,
               capScale[3] * ih / 2 + t + page * length, param);
}

SFloatRect CStandardScrollBarAppearance::GetBeforeThumbRect(const SDrawParam& param) const {
  const float iw = ImageWidth(), ih = ImageHeight(), t = ThumbStart();
  // Ends where the thumb rectangle begins; at the minimum value its two ends coincide and nothing
  // can hit it.
  return Place(-capScale[0] * iw / 2, -capScale[1] * ih / 2, capScale[2] * iw / 2, t - capScale[1] * ih / 2, param);
}

SFloatRect CStandardScrollBarAppearance::GetAfterThumbRect(const SDrawParam& param) const {
  const float iw = ImageWidth(), ih = ImageHeight(), t = ThumbStart();
  return Place(-capScale[0] * iw / 2, t + page * length + capScale[3] * ih / 2, capScale[2] * iw / 2,
               length + capScale[3] * ih / 2, param);
}

SVertex* CStandardScrollBarAppearance::NextQuad() { return &vertices_[static_cast<std::size_t>(quads_++) * 4]; }

void CStandardScrollBarAppearance::Update() {
  if (rotationChanged) RebuildRotation();
  quads_ = 0;
  changed = false;
  if (!image_) return;
  const float iw = ImageWidth(), ih = ImageHeight(), t = ThumbStart();
  const float x0 = position[0] - std::trunc(iw / 4), x1 = x0 + iw / 2, y = position[1];
  const float o = Round(page * length);
  if (o > 0) {
    // The body samples the right half of the picture. The sampled height follows the thumb up to a
    // limit and stretches beyond it: for a picture 16 high the limit is trunc(5.5) = 5 rows, so v1
    // stops at 7/16.
    const float v0 = 1 / ih, v1 = v0 + std::min(o / ih, std::trunc(ih / 2 - 2.5f) / ih) + 1 / ih;
    SetQuad(NextQuad(), Pixel(x0), Pixel(y + t), Pixel(x1), Pixel(y + t + o), 0.5f, v0, 1.0f, v1);
  }
  SetQuad(NextQuad(), Pixel(x0), Pixel(y + t - ih / 4), Pixel(x1), Pixel(y + t), 0, 0, 0.5f, 0.25f);
  // A page that rounds to zero has no body, and the two caps meet at the thumb start.
  const float body = o > 0 ? o : 0.0f;
  SetQuad(NextQuad(), Pixel(x0), Pixel(y + t + body), Pixel(x1), Pixel(y + t + body + ih / 4), 0, 0.25f, 0.5f, 0.5f);
  // Each Update writes fresh, unturned vertices, so turning them in place does not accumulate.
  for (int i = 0; i < quads_ * 4; ++i) {
    D3DXVECTOR3 in(vertices_[i].x, vertices_[i].y, 0), out;
    D3DXVec3TransformCoord(&out, &in, &rotation_);
    vertices_[i].x = out.x, vertices_[i].y = out.y;
  }
}

void CStandardScrollBarAppearance::Draw(const SDrawParam& param) { DrawQuads(image_.get(), vertices_, quads_, param); }

}  // namespace menu2
