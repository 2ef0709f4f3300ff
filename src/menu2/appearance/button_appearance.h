// Button appearances: three images (normal, and two pressed offsets) cut from a frame picture. Kinds
// 1 and 3 are the left and right halves of "frame5"; kinds 2 and 0 the lower-left and lower-right
// quarters of "frame4". Each face leaves a one-pixel edge and is centred on the origin.
#pragma once

#include <memory>

#include "menu2/appearance/appearance.h"

namespace menu2 {

class CButtonAppearance : public CAppearance {
 public:
  virtual SFloatRect GetRect(const SDrawParam& param) const = 0;
  // True when the point lies in [x0, x1) × [y0, y1) of GetRect.
  virtual bool HitTest(POINT point, const SDrawParam& param) const;
};

class CStandardButtonAppearance : public CButtonAppearance {
 public:
  explicit CStandardButtonAppearance(int kind);
  static std::shared_ptr<CStandardButtonAppearance> Make(int kind);

  void Update() override {}
  void Draw(const SDrawParam& param) override;
  SFloatRect GetRect(const SDrawParam& param) const override;

  int state = 0;  // 0 to 2
  CImageAppearance images[3];
};

}  // namespace menu2
