/*
 * Draws a frame of the scenario from back to front: the scenario screen, the backlog, the window
 * pictures and frames, the faces, the button bar, the text and last the enter cursor. The window
 * pass must come before the other page passes, since it works out which windows count as drawn and
 * the faces, the bar and the text go by that. A window picture is made when first needed and then
 * stays in its page record.
 */
#include <cmath>
#include <string>

#include "adv/engine/script_process.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "adv/process/script_process_frame.h"
#include "adv/process/system_flags.h"
#include "app/files/missing_file_memo.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"

namespace {

DWORD Setting(sorvane::settings::MainSettingKey key) { return sorvane::settings::MainSettingValues().Value(key); }

// Depth is tested but not written, and equal depth passes, so pictures at the same depth stack in
// the order they are drawn.
void SetWindowStates(IDirect3DDevice9* d) {
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  SetTextureTimesDiffuse(d);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

// Makes the window picture of the current record when its frame is loaded.
void MakeWindowPicture(PageRecord& r, int index) {
  // Each early return leaves windowPlane empty, so the next draw tries again.
  if (!ScenarioServices().windowFrame->LoadMessageFrame()) return;
  const std::string name = r.frameVariant.empty() ? std::string("MsgBack.png") : r.frameVariant;
  const std::string path = MakeFilePath(6, "%s", name.c_str());
  // A game may leave the window picture out (its frame sprite then carries the window): the miss is
  // remembered, as the picture is asked for every frame.
  static sorvane::files::MissingFileMemo missing;
  if (path.empty() || !missing.Exists(path)) return;
  D3DPlaneRef plane = D3DPlaneRef::Adopt(new D3DPlane());
  if (FAILED(plane->LoadTexture(path.c_str(), D3DPlane::kLoadShared))) return;
  const MessageSizes sz = CurrentMessageSizes();
  // The fraction is cut off: with L = 24, 1.45 * 24 = 34.8 gives P = 34.
  const int P = static_cast<int>(1.45 * sz.L);
  // Only two negative coordinates mean the default place; (-10, 5) is taken as a real position.
  if (r.windowX < 0 && r.windowY < 0) {
    plane->x = static_cast<float>(GameRect.left);
    // Window 0 stands on the bottom edge by its scaled height. The other hangs from the top: with
    // L = 24 and P = 34 it lies 136 + 17 + 72 - 12 = 213 below it.
    if (index == 0)
      plane->y = static_cast<float>(GameRect.bottom - static_cast<int>(plane->height * sz.s));
    else
      plane->y = static_cast<float>(GameRect.top + 4 * P + P / 2 + 3 * sz.L - sz.L / 2);
  } else {
    plane->x = static_cast<float>(r.windowX);
    plane->y = static_cast<float>(r.windowY);
  }
  plane->scale_x = plane->scale_y = static_cast<float>(sz.s);
  plane->filter = sz.s != 1.0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  plane->changed |= D3DPlane::kChangedPosition;
  // The fade is given the resting position, so x and y must be final by here.
  AttachMessagePlaneFade(plane.get(), kPlaneWindow, index, plane->x, plane->y);
  r.windowPlane = std::move(plane);
}

// Callers pass `drawn` only in two-window mode; with one window a page needs lines to show.
bool Shows(const PageRecord& r, bool drawn) { return r.textTexture && (drawn || r.lineCount > 0); }

}  // namespace

int ScriptProcessDraw(CScriptProcess&) {
  scenario_services_t& sc = ScenarioServices();
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = app ? app->device : nullptr;
  // The screen is drawn first in the test, so that call is made even without a device.
  if (!sc.layers->DrawScenarioScreen() && d)
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  sc.backlog->Draw();
  sc.windowFrame->RefreshButtonStates();
  sc.skipAuto->ShowMode(sc.skipAuto->IsAutoMode() || sc.skipAuto->IsSkipping());

  if (!d) return 1;
  SetWindowStates(d);

  const bool two = GetSystemFlag(kFlagTwoWindows);
  const int current = CurrentPageRecord & 1;
  // The current window comes last and so lies over the other: current 1 gives the order 0, 1.
  const int order[2] = {current ^ 1, current};
  bool drawn[2] = {false, false};
  bool any = false;

  // Window pictures, the window behind first.
  for (int index : order) {
    CurrentPageScope scope(index);
    PageRecord& r = CurrentPage();
    // A variant starting with '*' means no window picture, and one made earlier is dropped.
    if (!r.frameVariant.empty() && r.frameVariant[0] == '*') {
      r.windowPlane.reset();
    } else if (!r.windowPlane) {
      MakeWindowPicture(r, index);
    }
    // The window's fade times the alpha byte of WndColor: 128 and 128 give 16384 / 255 = 64.
    const int alpha = MessageFadeAlpha(index) * static_cast<int>((Setting("WndColor") >> 24) & 0xFF) / 255;
    if (r.textTexture && (two || r.lineCount > 0)) {
      if (r.windowPlane) {
        UpdatePlaneLogged(r.windowPlane.get());
        r.windowPlane->Draw(true);
      }
      if (r.frameSprite) {
        r.frameSprite->SetAlpha(static_cast<float>(alpha) / 255.0f);
        r.frameSprite->SetVisible(true);
        r.frameSprite->Draw();
        r.frameSprite->SetVisible(false);
      }
      // With two windows, one faded out completely does not count as drawn, so it alone brings up
      // no button bar.
      drawn[index] = !(two && alpha == 0);
      any = any || drawn[index];
    }
  }

  // Faces.
  for (int index = 0; index < kPageRecordCount; ++index) {
    PageRecord& r = PageRecords()[index];
    if (r.facePlane && Shows(r, drawn[index] && two)) r.facePlane->Draw(true);
  }

  // Either window brings up the bar, but its alpha follows the current window's fade.
  if (any) sc.windowFrame->DrawButtonBar(static_cast<float>(MessageFadeAlpha(current)) / 255.0f);

  // Text planes.
  const MessageTextState& m = MessageText();
  for (int index = 0; index < kPageRecordCount; ++index) {
    CurrentPageScope scope(index);
    PageRecord& r = CurrentPage();
    if (!Shows(r, drawn[index] && two) || !r.wordPlane) continue;
    const DWORD filter = m.fadeClock > 0.0f ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    D3DPlane* planes[3] = {r.shadowPlane.get(), r.maskPlane.get(), r.wordPlane.get()};
    const int kinds[3] = {kPlaneShadow, kPlaneMask, kPlaneWord};
    for (D3DPlane* p : planes)
      if (p) p->filter = filter;
    if (!m.DrawPointSet()) {
      for (D3DPlane* p : planes) UpdatePlaneLogged(p);
    } else {
      const ScreenPoint at = TextDrawPointOnScreen();
      for (int k = 0; k < 3; ++k) {
        if (!planes[k]) continue;
        // The shadow lies 2 pixels right of and below the text.
        const float shift = k == 0 ? 2.0f : 0.0f;
        SetMessagePlaneBase(kinds[k], index, at.x + shift, at.y + shift);
        UpdatePlaneLogged(planes[k]);
      }
    }
    const D3DCOLOR word_colour = r.wordPlane->color;
    if (index != current) {
      // Halves each colour channel; the mask clears the low bits so none shifts into the channel
      // below. White 0xFFFFFFFF becomes 0xFF7F7F7F.
      const DWORD rgb = (word_colour & 0x00FEFEFEu) >> 1;
      r.wordPlane->color = (word_colour & 0xFF000000u) | rgb;
      r.wordPlane->changed |= D3DPlane::kChangedColor;
    }
    for (D3DPlane* p : planes)
      if (p) p->Draw(true);
    // Without this the text would get darker with every frame.
    if (index != current) r.wordPlane->SetColor(word_colour);
    if (m.DrawPointSet()) {
      // Back to where the planes rest, so that nothing after the draw takes the draw point's
      // position for theirs.
      const float top = static_cast<float>(std::min(r.textTop, r.nameTop));
      const float left = static_cast<float>(GameRect.left);
      SetMessagePlaneBase(kPlaneShadow, index, left + 2, top + 2);
      SetMessagePlaneBase(kPlaneMask, index, left, top);
      SetMessagePlaneBase(kPlaneWord, index, left, top);
      for (D3DPlane* p : planes) UpdatePlaneLogged(p);
    }
    // The backlog entry is committed only once its page has been drawn in a window that is shown.
    if (r.state == kWindowShown) sc.backlog->Commit();
  }

  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawEnterCursor();
  return 1;
}
