// A device font seen as a message font.
#pragma once

#include "adv/message/message_font.h"
#include "device/font/d3d_font.h"
#include "platform/counted_ref.h"

// Holds a counted reference to the device font, so the pointer from font() is borrowed; pitch is
// settled at construction, while sizes are asked for on each call.
class DeviceMessageFont final : public MessageFont {
 public:
  explicit DeviceMessageFont(CountedRef<D3DFont> font);
  int Height() const override;
  int Ascent() const override;
  bool Proportional() const override;
  int TextWidth(std::string_view text) const override;
  D3DFont* font() const { return font_.get(); }

 private:
  CountedRef<D3DFont> font_;
  bool proportional_ = false;
};
