// The font of a script menu as the menu sees it: it measures a text (the widest line and the
// height of all lines) and draws one. Menus make theirs through one maker from a LOGFONTA, so that
// tests can measure with fixed metrics and the game draws with device fonts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win_types.h"

class MenuTextFont {
 public:
  virtual ~MenuTextFont() = default;
  // Width of the widest line and height of all lines together.
  virtual SIZE Measure(const std::string& text) const = 0;
  virtual void Draw(int x, int y, const std::string& text, D3DCOLOR colour) = 0;
};

using menu_font_ptr = std::shared_ptr<MenuTextFont>;
using menu_font_maker_t = std::function<menu_font_ptr(const LOGFONTA&)>;

// Makes a font from a description; null when none can be made.
menu_font_ptr MakeMenuFont(const LOGFONTA& desc);
// The maker in use (empty: device fonts).
void SetMenuFontMaker(menu_font_maker_t maker);
