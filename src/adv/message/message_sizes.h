// The sizes the message window is laid out with, from the screen scale s and the message font size
// F = int(25 × s) of start-up: the line pitch L = int(1.1 × F), M = int(1.45 × L) and the ruby size
// R = 4 × L / 9.
#pragma once

struct MessageSizes {
  double s = 1.0;
  int F = 25;
  int L = 27;
  int M = 39;
  int R = 12;
};

// From the current screen geometry.
MessageSizes CurrentMessageSizes();
MessageSizes MessageSizesFor(double scale, int font_size);
