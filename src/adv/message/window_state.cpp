/*
 * Moves the message windows between shown, hidden and waiting to be shown again, and fades their
 * planes to match. Showing or hiding sets the record states and starts one fade clock shared by
 * both records. The planes' update step then turns state and clock into a ratio, and from it
 * colour and position. The clock is only started and read here, so a caller has to count it down.
 */
#include "adv/message/window_state.h"

#include "adv/message/enter_cursor.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/process/system_flags.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "platform/d3d9/error_text.h"

namespace {

struct FadeData {
  int kind = 0;
  int record = 0;
  float base_x = 0, base_y = 0;
};
// Planes keep pointers into this table, so its entries must stay at a fixed address.
FadeData g_fade[kPageRecordCount][6];

DWORD Setting(sorvane::settings::MainSettingKey key) { return sorvane::settings::MainSettingValues().Value(key); }

// A clock of 0 means the fade is already over, which is also how switched-off effects skip it.
float StartClock(bool immediate) { return (immediate || Setting("AdvEffectEnable") == 0) ? 0.0f : kWindowFadeSeconds; }

bool TwoWindows() { return GetSystemFlag(kFlagTwoWindows); }

}  // namespace

float MessageFadeRatio(int record) {
  const float clock = MessageText().fadeClock;
  const float part = clock / kWindowFadeSeconds;
  // The clock runs down to 0, so the ratio falls for a shown record and rises for the others: at
  // 0.05 s left it is 0.25 or 0.75.
  return PageRecords()[record & 1].state == kWindowShown ? part : 1.0f - part;
}

int MessageFadeAlpha(int record) { return 255 - static_cast<int>(MessageFadeRatio(record) * 255.0f); }

void UpdatePlaneLogged(D3DPlane* plane) {
  if (!plane) return;
  const HRESULT hr = plane->Update();
  if (FAILED(hr))
    DebugPrintf("%s: %s \"%s\"", "D3DPlane::Update", D3DErrorText(hr),
                plane->name.empty() ? "no name" : plane->name.c_str());
}

void UpdateMessagePlanes() {
  for (PageRecord& r : PageRecords()) {
    UpdatePlaneLogged(r.windowPlane.get());
    UpdatePlaneLogged(r.shadowPlane.get());
    UpdatePlaneLogged(r.maskPlane.get());
    UpdatePlaneLogged(r.wordPlane.get());
  }
}

void ShowMessageWindow(bool immediate) {
  const bool two = TwoWindows();
  for (PageRecord& r : PageRecords())
    if (r.state == kWindowToShowAgain) r.state = two ? kWindowShown : kWindowHidden;
  // Set after the loop, which hides a waiting current window in one-window mode.
  CurrentPage().state = kWindowShown;
  MessageText().fadeClock = StartClock(immediate);
  if (immediate) UpdateMessagePlanes();
}

void HideMessageWindow(bool immediate) {
  auto& records = PageRecords();
  if (!TwoWindows()) {
    for (PageRecord& r : records) r.state = kWindowHidden;
  } else if (CurrentPage().state == kWindowShown) {
    // The current window was up, so this hide decides afresh which windows return: those shown now
    // will, and one still waiting from earlier is dropped.
    for (PageRecord& r : records) r.state = r.state == kWindowShown ? kWindowToShowAgain : kWindowHidden;
  } else {
    // With the current window already down, earlier waiting marks are kept, so hiding twice does
    // not lose them.
    for (PageRecord& r : records)
      if (r.state == kWindowShown) r.state = kWindowToShowAgain;
  }
  MessageText().fadeClock = StartClock(immediate);
  // Must follow the state and clock changes, as the update step reads both.
  if (immediate) UpdateMessagePlanes();
  // The click mark goes with its window: it does not stay over what the scenario shows after the
  // page (a 3D scene, a battle); the next page that waits for a click shows it again.
  SetEnterCursorVisible(false);
}

void ShowMessageWindowNow() {
  const bool two = TwoWindows();
  for (PageRecord& r : PageRecords())
    if (r.state == kWindowToShowAgain) r.state = two ? kWindowShown : kWindowHidden;
  CurrentPage().state = kWindowShown;
  MessageText().fadeClock = 0.0f;
  UpdateMessagePlanes();
}

void ApplyWindowColor() {
  const D3DCOLOR colour = Setting("WndColor");
  for (PageRecord& r : PageRecords())
    if (r.windowPlane) r.windowPlane->SetColor(colour);
}

void AttachMessagePlaneFade(D3DPlane* plane, int kind, int record, float base_x, float base_y) {
  if (!plane || kind < 0 || kind >= 6) return;
  FadeData& d = g_fade[record & 1][kind];
  // Planes attached with the same kind and record share this entry, so SetMessagePlaneBase moves
  // them all at their next update.
  d = FadeData{kind, record & 1, base_x, base_y};
  plane->update = MessagePlaneFade;
  plane->update_data = &d;
}

void SetMessagePlaneBase(int kind, int record, float base_x, float base_y) {
  if (kind < 0 || kind >= 6) return;
  g_fade[record & 1][kind].base_x = base_x;
  g_fade[record & 1][kind].base_y = base_y;
}

float MessagePlaneFadeOffset(int kind, int record) {
  const float r = MessageFadeRatio(record);
  // The shadow drifts against the other text planes, and they meet at rest: at ratio 0.25 it is
  // off by -1 and they by 1.
  return kind == kPlaneShadow ? -4.0f * r : 4.0f * r;
}

ScreenPoint TextDrawPointOnScreen() {
  const MessageTextState& m = MessageText();
  const double s = CurrentMessageSizes().s;
  // Only meaningful while a draw point is set, as the unset value would be scaled like any column.
  // Column 100 at scale 1.5 with the game area's left at 10 gives 160.
  return {static_cast<float>(m.drawPointColumn * s + GameRect.left),
          static_cast<float>(m.drawPointRow * s + GameRect.top)};
}

HRESULT MessagePlaneFade(D3DPlane* plane, void* user) {
  if (!plane || !user) return E_FAIL;
  const FadeData& d = *static_cast<const FadeData*>(user);
  const float r = MessageFadeRatio(d.record);
  const int keep = 255 - static_cast<int>(r * 255.0f);
  if (d.kind == kPlaneWindow) {
    const D3DCOLOR c = Setting("WndColor");
    // The fade scales the setting's own alpha: 128 at ratio 0.25, where keep is 192, gives 96.
    const DWORD alpha = ((c >> 24) & 0xFFu) * static_cast<DWORD>(keep) / 255u;
    plane->SetColor((c & 0x00FFFFFFu) | (alpha << 24));
    return S_OK;
  }
  const float off = MessagePlaneFadeOffset(d.kind, d.record);
  plane->x = d.base_x + off;
  plane->y = d.base_y + off;
  plane->changed |= D3DPlane::kChangedPosition;
  // Text planes keep full alpha and fade through their colour instead: a keep of 192 gives
  // 0xFFC0C0C0.
  plane->SetColor(0xFF000000u + static_cast<DWORD>(keep) * 0x010101u);
  return S_OK;
}
