/*
 * Derives the message window's sizes in truncating integer steps: font size 50 gives 55, then 79
 * and 24.
 */
#include "adv/message/message_sizes.h"

#include "app/shell/screen_geometry.h"

MessageSizes MessageSizesFor(double scale, int font_size) {
  MessageSizes m;
  m.s = scale;
  m.F = font_size;
  m.L = static_cast<int>(1.1 * m.F);
  m.M = static_cast<int>(1.45 * m.L);
  m.R = (4 * m.L) / 9;
  return m;
}

MessageSizes CurrentMessageSizes() { return MessageSizesFor(ScreenScale, GlobalTextSize); }
