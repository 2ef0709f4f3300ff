#include "adv/message/enter_cursor.h"

#include <cmath>

#include "adv/message/cp932_text.h"
#include "adv/message/device_message_font.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/font/d3d_font.h"

void SetEnterCursor(bool show, bool follow, bool no_sprite) {
  MessageTextState& m = MessageText();
  m.cursorShow = show;
  m.cursorFollow = follow;
  m.cursorNoSprite = no_sprite;
}

void SetEnterCursorVisible(bool visible) {
  MessageTextState& m = MessageText();
  if (m.cursorSprite) m.cursorSprite->SetVisible(visible);
  m.textComplete = visible;
}

void CreateEnterCursorSprite() {
  MessageTextState& m = MessageText();
  if (m.cursorSprite || m.cursorSpriteMissing) return;
  const std::string path = MakeFilePath(6, "%s", "dibo");
  SpriteFactory& factory = MessageSpriteFactory();
  if (path.empty() || !LocateFile(path) || !factory) {
    m.cursorSpriteMissing = true;
    return;
  }
  m.cursorSprite = factory(path.c_str());
  if (!m.cursorSprite) {
    m.cursorSpriteMissing = true;
    return;
  }
  const PageRecord& r = CurrentPage();
  const MessageSizes sz = CurrentMessageSizes();
  m.cursorSprite->SetPosition(static_cast<float>(r.markX), static_cast<float>(r.markY));
  m.cursorSprite->SetScale(static_cast<float>(sz.s));
  // Drawn at its own size it keeps its pixels; scaled it is filtered.
  m.cursorSprite->SetFilter(sz.s == 1.0 ? 1 : 2);
  m.cursorSprite->Play("STANDARD", 25);
  // A sprite made again (after the screen's reset, or once a page is under way) shows only while
  // the page's text is complete, as the one it replaces did: a camp or a shop opened over the
  // scenario shows no click mark of a page that is not waiting.
  m.cursorSprite->SetVisible(m.textComplete);
}

EnterCursorPoint EnterCursorPosition() {
  const MessageTextState& m = MessageText();
  const PageRecord& r = CurrentPage();
  const MessageSizes sz = CurrentMessageSizes();
  double x = r.markX, y = r.markY;
  if (m.cursorFollow && !ScenarioServices().skipAuto->IsSkipping()) {
    // The glyph end is a point of the text texture: on the screen it lies where the word plane
    // shows the texture, the draw point when one is set.
    double px = GameRect.left, py = GameRect.top;
    if (m.DrawPointSet()) {
      // At a draw point the mark sits a quarter of the scale left and up of the glyph end, and a
      // ruby line lower.
      const ScreenPoint at = TextDrawPointOnScreen();
      const float shift = MessagePlaneFadeOffset(kPlaneWord, CurrentPageRecord);
      const int quarter = static_cast<int>(sz.s / 4);
      px = static_cast<int>(at.x) + shift - quarter;
      py = static_cast<int>(at.y) + shift - (quarter - sz.R);
    } else if (r.wordPlane) {
      px = r.wordPlane->x;
      py = r.wordPlane->y;
    }
    x = px + m.glyphEndX;
    y = py + m.glyphEndY;
    if (m.cursorSprite) y += 0.35 * sz.L;
  }
  if (r.faceRight && r.facePlane) x -= 3.0 * sz.L;
  return {x, y};
}

void DrawEnterCursor() {
  MessageTextState& m = MessageText();
  if (!m.cursorShow || m.cursorNoSprite)
    m.cursorSprite.reset();
  else if (!m.cursorSprite)
    CreateEnterCursorSprite();
  if (!m.cursorShow) return;

  const PageRecord& r = CurrentPage();
  const MessageSizes sz = CurrentMessageSizes();
  const auto [x, y] = EnterCursorPosition();

  // The mark fades in and out with its window.
  const int alpha = MessageFadeAlpha(CurrentPageRecord);
  if (m.cursorSprite) {
    m.cursorSprite->SetPosition(static_cast<float>(x), static_cast<float>(y));
    m.cursorSprite->SetScale(1.0f);
    m.cursorSprite->SetAlpha(static_cast<float>(alpha) / 255.0f);
    m.cursorSprite->Draw();
    return;
  }
  if (!m.textComplete || !r.font) return;
  auto* font = dynamic_cast<DeviceMessageFont*>(r.font.get());
  if (!font || !font->font()) return;
  const double t = ScenarioPlay().clock * 1000.0;
  const double bob = std::fabs(std::sin(t / 333.0)) * sz.s * 4.0;
  const std::string_view mark = adv_text::EnterCursorGlyph();
  D3DFont::Draw(static_cast<float>(x - sz.L / 2), static_cast<float>(y - sz.L + static_cast<int>(bob)), nullptr, 0,
                mark.data(), mark.data() + mark.size(), nullptr, font->font(), font->font()->flags,
                (static_cast<D3DCOLOR>(alpha) << 24) | 0xFFFFFFu, 1.0f, 1.0f, nullptr);
}
