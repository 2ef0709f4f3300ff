// The cursor of two-column menus: the standard cursor bar stretched over the whole row. The grid
// keeps the cursor in the value column, so the bar reaches back over the label column.
#pragma once

#include "menu2/appearance/cursor_appearance.h"

namespace sorvane::widget::menu {

class row_cursor_t : public menu2::CStandardCursorAppearance {
 public:
  void SetSize(float w, float h) override { CStandardCursorAppearance::SetSize(w * 2.0f, h); }
  void Draw(const menu2::SDrawParam& param) override {
    menu2::SDrawParam at = param;
    at.x -= size[0] * 0.5f;
    CStandardCursorAppearance::Draw(at);
  }
};

}  // namespace sorvane::widget::menu
