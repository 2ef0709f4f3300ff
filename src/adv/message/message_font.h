// What the message window needs of a font: its height and ascent, whether it is proportional, and
// the width of a CP932 run with its inline markup. The device font answers it in the game; tests
// give fixed metrics.
#pragma once

#include <string_view>

class MessageFont {
 public:
  virtual ~MessageFont() = default;
  // The font's height in pixels (0 when unknown).
  virtual int Height() const = 0;
  virtual int Ascent() const = 0;
  virtual bool Proportional() const = 0;
  // Width of the run in pixels; colour tags take no room.
  virtual int TextWidth(std::string_view text) const = 0;
};
