// Scroll-bar appearances: a track of `length` pixels with a thumb covering the `page` fraction, at
// `value` between `min` and `max`; vertical in local coordinates, a horizontal bar (orientation 1)
// is the same turned by −π/2. The standard bar is drawn from "frame4" (16 × 16 assumed without it).
#pragma once

#include <memory>

#include "menu2/appearance/appearance.h"

namespace menu2 {

class CScrollBarAppearance : public CAppearance {
 public:
  CScrollBarAppearance(float length, int orientation) : orientation(orientation), length(length) {}

  virtual float Ratio() const { return 1.0f; }
  virtual SFloatRect GetThumbRect(const SDrawParam& param) const = 0;
  virtual SFloatRect GetTrackRect(const SDrawParam& param) const = 0;
  virtual SFloatRect GetBeforeThumbRect(const SDrawParam& param) const = 0;
  virtual SFloatRect GetAfterThumbRect(const SDrawParam& param) const = 0;
  bool HitThumb(POINT p, const SDrawParam& param) const { return Inside(GetThumbRect(param), p); }
  bool HitTrack(POINT p, const SDrawParam& param) const { return Inside(GetTrackRect(param), p); }
  bool HitBeforeThumb(POINT p, const SDrawParam& param) const { return Inside(GetBeforeThumbRect(param), p); }
  bool HitAfterThumb(POINT p, const SDrawParam& param) const { return Inside(GetAfterThumbRect(param), p); }

  // Range 0 to 1000 with the value clamped into it.
  void SetRange();
  void SetValue(int v);
  void SetPage(float p);

  int orientation;
  float length;
  int min = 0;
  int max = 100;
  float page = 0.0f;
  int value = 0;
  bool rotationChanged = true;

  // Where the thumb starts along the track; 0 when the range is empty (max not above min).
  float ThumbStart() const;

 protected:
  static bool Inside(const SFloatRect& r, POINT p) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  }
};

class CStandardScrollBarAppearance : public CScrollBarAppearance {
 public:
  CStandardScrollBarAppearance(float length, int orientation);
  static std::shared_ptr<CStandardScrollBarAppearance> Make(float length, int orientation);

  void Update() override;
  void Draw(const SDrawParam& param) override;
  SFloatRect GetThumbRect(const SDrawParam& param) const override;
  SFloatRect GetTrackRect(const SDrawParam& param) const override;
  SFloatRect GetBeforeThumbRect(const SDrawParam& param) const override;
  SFloatRect GetAfterThumbRect(const SDrawParam& param) const override;

  float position[2] = {-2.0f, 0.0f};
  float capScale[4] = {0.25f, 0.25f, 0.25f, 0.25f};  // before x, before y, after x, after y
  int Quads() const { return quads_; }
  const SVertex* Vertices() const { return vertices_; }

 private:
  float ImageWidth() const;
  float ImageHeight() const;
  // A local rectangle through the orientation and the parameter, corners ordered.
  SFloatRect Place(float x0, float y0, float x1, float y1, const SDrawParam& param) const;
  void RebuildRotation();
  SVertex* NextQuad();

  texture_ptr image_;
  D3DXMATRIX rotation_;
  int quads_ = 0;
  SVertex vertices_[12]{};
};

}  // namespace menu2
