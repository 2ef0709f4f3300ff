// Cursor appearances: the bar behind the chosen item. The standard cursor is an untextured quad in
// the colour of its state that pulses (|cos(2t)|) unless dimmed, added to the screen by default.
#pragma once

#include <memory>

#include "menu2/appearance/appearance.h"
#include "menu2/widget/advancables.h"

namespace menu2 {

class CCursorAppearance : public CAppearance {
 public:
  virtual void SetSize(float w, float h);
  virtual void Reset() {}

  float size[2] = {0, 0};
  bool fullRow = false;  // the bar spans the whole row, whichever column the cursor is in
  bool dimmed = false;   // not the front, active widget: no pulse
  int state = 0;
  int cell[2] = {-1, -1};
};

class CStandardCursorAppearance : public CCursorAppearance, public CAdvancable {
 public:
  CStandardCursorAppearance();
  static std::shared_ptr<CStandardCursorAppearance> Make();

  void Update() override;
  void Draw(const SDrawParam& param) override;
  void Reset() override;
  void Advance(double dt) override { time += dt; }

  D3DCOLOR colors[3] = {0xFF0000A0, 0x000000A0, 0x000000A0};
  DWORD destBlend = D3DBLEND_ONE;
  double time = 0.0;
  // The colour the next Draw would give the bar (alpha 0: nothing drawn).
  D3DCOLOR PulseColor() const;

 protected:
  // The bar's quad from (x0, y0) to (x1, y1), in local pixels.
  void SetBar(float x0, float y0, float x1, float y1);

 private:
  SColorVertex vertices_[4]{};
  D3DCOLOR vertex_colors_[4] = {};
};

}  // namespace menu2
