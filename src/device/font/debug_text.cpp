/*
 * Draws lines of text at a fixed spot on the device: first one band sized to the text, then each
 * non-empty line over it. A single shared object holds the font, which is made on the first Draw
 * that has lines and kept until Release, after which the next such Draw tries again.
 */
#include "device/font/debug_text.h"

#include <algorithm>
#include <cmath>

#include "device/font/d3d_font.h"
#include "device/font/message_font_setting.h"
#include "device/texture/d3d_texture.h"

namespace {

constexpr int kFontHeight = 16;
constexpr D3DCOLOR kBand = 0xC0000000u;
constexpr D3DCOLOR kTextColour = 0xFFFFFFFFu;

}  // namespace

DebugText& DebugText::Instance() {
  static DebugText text;
  return text;
}

D3DFont* DebugText::Font() {
  if (!font_ && !tried_) {
    tried_ = true;  // a font that cannot be made is not asked for every frame
    LOGFONTA desc = DefaultMessageFont().desc;
    desc.lfHeight = kFontHeight;
    if (FAILED(CreateD3DFontFromLogFont(&font_, &desc))) font_ = nullptr;
  }
  return font_;
}

void DebugText::Draw(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  D3DFont* font = Font();
  // The band reaches past the longest line.
  int width = kWidth;
  // The 12 extra pixels are the 6-pixel inset where text starts plus 6 more after the longest
  // line.
  if (font)
    for (const std::string& line : lines)
      width = std::max(width, static_cast<int>(std::ceil(font->MeasureString(line).x)) + 12);
  // Three lines give a band 3 * 18 + 4 = 58 pixels high, from y 8 to y 66.
  const int rows = static_cast<int>(lines.size());
  const RECT band{kLeft, kTop, kLeft + width, kTop + rows * kRowHeight + 4};
  D3DTexture::Draw(nullptr, &band, nullptr, kBand);
  if (!font) return;
  font->color = kTextColour;
  for (int i = 0; i < rows; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    if (line.empty()) continue;
    font->DrawAt(static_cast<float>(kLeft + 6), static_cast<float>(kTop + 2 + i * kRowHeight), line.data(),
                 line.data() + line.size());
  }
}

void DebugText::Release() {
  if (font_) font_->Release();
  font_ = nullptr;
  tried_ = false;
}
