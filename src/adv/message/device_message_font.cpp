/*
 * Answers a message font's measurements from a device font; without one, the sizes are 0.
 */
#include "adv/message/device_message_font.h"

#include <cmath>
#include <cstdlib>

DeviceMessageFont::DeviceMessageFont(CountedRef<D3DFont> font) : font_(std::move(font)) {
  // The advances of a narrow and a wide letter are compared once; equal ones mean fixed pitch.
  if (D3DFont::SSharedObject* shared = font_ ? font_->Shared() : nullptr)
    proportional_ = shared->Advance(U'i') != shared->Advance(U'W');
}

int DeviceMessageFont::Height() const {
  if (!font_) return 0;
  // A LOGFONT height may be negative, so its sign is dropped; 0 falls back to the shared object's
  // height.
  const int h = std::abs(static_cast<int>(font_->logfont.lfHeight));
  if (h != 0) return h;
  return font_->Shared() ? font_->Shared()->PixelHeight() : 0;
}

int DeviceMessageFont::Ascent() const {
  return font_ && font_->Shared() ? static_cast<int>(font_->Shared()->Ascent()) : 0;
}

bool DeviceMessageFont::Proportional() const { return proportional_; }

int DeviceMessageFont::TextWidth(std::string_view text) const {
  if (!font_ || text.empty()) return 0;
  const D3DXVECTOR2 size = font_->GetTextSize(text.data(), text.data() + text.size());
  return static_cast<int>(std::lround(size.x));
}
