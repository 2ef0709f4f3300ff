// A message font with fixed metrics, for tests and fuzz targets that lay out page text without a
// device.
#pragma once

#include <string_view>

#include "adv/message/cp932_text.h"
#include "adv/message/message_font.h"

// Fixed pitch: a double-byte character is as wide as the height, a single byte half; colour tags
// take no room.
class FixedFont final : public MessageFont {
 public:
  explicit FixedFont(int height, bool proportional = false) : height_(height), proportional_(proportional) {}
  int Height() const override { return height_; }
  int Ascent() const override { return height_ * 4 / 5; }
  bool Proportional() const override { return proportional_; }
  int TextWidth(std::string_view text) const override {
    measured += text.size();
    int w = 0;
    while (!text.empty()) {
      if (text[0] == '[') {
        const auto close = adv_text::FindChar(text, ']');
        if (close != std::string_view::npos) {
          text.remove_prefix(close + 1);
          continue;
        }
      }
      const std::size_t n = adv_text::CharLength(text);
      w += n == 2 ? height_ : height_ / 2;
      text.remove_prefix(n);
    }
    return w;
  }

 private:
  int height_;
  bool proportional_;

 public:
  mutable std::size_t measured = 0;  // bytes measured so far: the work of the layout
};
