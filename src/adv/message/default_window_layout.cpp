#include "adv/message/default_window_layout.h"

#include "adv/message/message_sizes.h"
#include "adv/page/page_record.h"
#include "app/shell/screen_geometry.h"

// The lower window sits on the bottom of the game rectangle, the upper one three and a half line
// pitches and four lines above; the text block is 28 line pitches wide and centred.
void WriteDefaultWindowLayout() {
  PageRecord& r = CurrentPage();
  if (r.nameTop != 0) return;
  const MessageSizes sz = CurrentMessageSizes();
  const int L = sz.L;
  const int P = static_cast<int>(1.45 * L);
  const double k = sz.s;
  const int base = (CurrentPageRecord & 1) == 0 ? GameRect.bottom : GameRect.top + 3 * L + 4 * P + P / 2 - L / 2;
  const int x0 = (ScreenWidth - 28 * L) / 2;
  r.frameX = GameRect.left;
  r.frameY = base;
  r.markX = x0 + 29 * L;
  r.markY = static_cast<int>(base - P / 2 + 2 * k);
  r.nameX = x0;
  r.textTop = base + L / 2 - P / 2 - 4 * P;
  r.textLeft = x0;
  r.nameTop = base - 3 * P - P / 2;
  r.nameAlign = 0;
}
