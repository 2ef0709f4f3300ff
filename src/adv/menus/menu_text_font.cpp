/*
 * Wraps a device font as a menu font and makes menu fonts from a description. An installed maker
 * takes the place of device fonts entirely: its null result is returned, with no second try here.
 */
#include "adv/menus/menu_text_font.h"

#include <cmath>
#include <utility>

#include "device/font/d3d_font.h"
#include "platform/counted_ref.h"

namespace {

class DeviceMenuFont final : public MenuTextFont {
 public:
  explicit DeviceMenuFont(CountedRef<D3DFont> font) : font_(std::move(font)) {}
  SIZE Measure(const std::string& text) const override {
    // Empty text has no height either, not that of one line.
    if (text.empty()) return SIZE{0, 0};
    const D3DXVECTOR2 size = font_->GetTextSize(text.data(), text.data() + text.size());
    return SIZE{static_cast<LONG>(std::lround(size.x)), static_cast<LONG>(std::lround(size.y))};
  }
  void Draw(int x, int y, const std::string& text, D3DCOLOR colour) override {
    if (text.empty()) return;
    // The colour is a field of the font object, so it is put back for other users of the same
    // font.
    const D3DCOLOR old = font_->color;
    font_->color = colour;
    font_->DrawAt(static_cast<float>(x), static_cast<float>(y), text.data(), text.data() + text.size());
    font_->color = old;
  }

 private:
  CountedRef<D3DFont> font_;
};

menu_font_maker_t& Maker() {
  static menu_font_maker_t maker;
  return maker;
}

}  // namespace

void SetMenuFontMaker(menu_font_maker_t maker) { Maker() = std::move(maker); }

menu_font_ptr MakeMenuFont(const LOGFONTA& desc) {
  if (Maker()) return Maker()(desc);
  D3DFont* font = nullptr;
  // A success code that comes with a null font also counts as failure.
  if (FAILED(CreateD3DFontFromLogFont(&font, &desc)) || !font) return nullptr;
  return std::make_shared<DeviceMenuFont>(CountedRef<D3DFont>::Adopt(font));
}
