// Frame appearances: the look of a window. The standard frame is cut from the shared pictures
// "frame0" (centre, repeated), "frame1" (left and right sides), "frame2" (top and bottom sides) and
// "frame3" (corners), laid out around the client rectangle (0, 0) to (w, h) with the border and
// margins of "mainFrame" unless the frame overrides them; it can blur the screen behind it first.
#pragma once

#include <memory>
#include <vector>

#include "menu2/appearance/appearance.h"

namespace menu2 {

class bokeh_t;

class CFrameAppearance : public CAppearance {
 public:
  CFrameAppearance(float w, float h);

  virtual void SetScale(float scale);
  virtual void SetAlpha(float alpha);
  // The client rectangle (0, 0, w, h) through the parameter.
  virtual SFloatRect GetClientRect(const SDrawParam& param) const;
  virtual SFloatRect GetOuterRect(const SDrawParam& param) const = 0;
  virtual void SetSize(float w, float h);

  float size[2];
  float scale;
  float alpha = 1.0f;
  bool noBackdrop = false;  // set by the owner while it draws the stencil mask pass
};

class CStandardFrameAppearance : public CFrameAppearance {
 public:
  static constexpr std::int32_t kUnset = static_cast<std::int32_t>(0x80000000u);

  CStandardFrameAppearance(float w, float h);
  static std::shared_ptr<CStandardFrameAppearance> Make(float w, float h);

  void Update() override;
  void Draw(const SDrawParam& param) override;
  SFloatRect GetOuterRect(const SDrawParam& param) const override;

  // Overrides of the "mainFrame" values (kUnset: take the file's).
  std::int32_t border[2] = {kUnset, kUnset};
  std::int32_t margin[4] = {kUnset, kUnset, kUnset, kUnset};
  bool backdrop = false;

  struct QuadSet {
    texture_ptr image;
    std::vector<SVertex> vertices;  // four per quad
    int Quads() const { return static_cast<int>(vertices.size() / 4); }
  };
  // Centre, vertical sides, horizontal sides, corners.
  QuadSet centre, sides_v, sides_h, corners;
  // The outer rectangle in local pixels (before the draw parameter).
  SFloatRect outer{0, 0, 0, 0};

 private:
  void BuildSides(QuadSet& set, bool vertical, float configured, float W, float H);
  std::shared_ptr<bokeh_t> bokeh_;
};

}  // namespace menu2
