// The drawing of the script menus: every menu with its blur backdrop, frame, scroll controls,
// cursor bar and item texts, in depth order (newer menus in front, the active one frontmost).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "adv/menus/script_menu.h"
#include "adv/menus/script_menu_frame.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "menu2/bokeh/bokeh.h"

namespace {

// Null until the application object exists. The helpers below then do nothing, so a menu can be
// asked to draw without a device.
IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

void SetState(D3DRENDERSTATETYPE s, DWORD v) {
  if (IDirect3DDevice9* d = Device()) d->SetRenderState(s, v);
}

// A picture that was not loaded draws nothing. The rectangles come by value so that callers can
// pass temporaries whose addresses are taken here.
void Blit(const texture_ref& t, RECT dest, RECT source, D3DCOLOR colour) {
  if (t) D3DTexture::Draw(t.get(), &dest, &source, colour);
}

// Point sampling keeps texels exact when one texel meets one pixel; linear smooths a scaled
// picture.
void Filter(bool point) {
  if (Device()) SetTextureFilter(0, point ? D3DTEXF_POINT : D3DTEXF_LINEAR, point ? D3DTEXF_POINT : D3DTEXF_LINEAR);
}

void Addressing(DWORD mode) {
  if (IDirect3DDevice9* d = Device()) {
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
  }
}

}  // namespace

// Lays the frame around itemArea, which is already in screen pixels. Only the border sizes and
// insets are scaled by s; the source rectangles stay in texels of the pictures.
void CMenu::DrawFrame(float s) {
  const MenuFrameMetrics& m = ScriptMenus().metrics;
  const int L = itemArea.left, T = itemArea.top, Wd = itemArea.right - itemArea.left,
            Ht = itemArea.bottom - itemArea.top;
  const int ew = edgeWidth, eh = edgeHeight, cw = cornerWidth, ch = cornerHeight;
  const int ew_s = static_cast<int>(ew * s), eh_s = static_cast<int>(eh * s), cw_s = static_cast<int>(cw * s),
            ch_s = static_cast<int>(ch * s);
  if (!Has(kMenuNoBackground) && frames[0]) {
    // The source below may be larger than the picture; wrapping then tiles the background instead
    // of stretching its last texels.
    Addressing(D3DTADDRESS_WRAP);
    // At scale 1 source and destination are equally large. With edges of 16, an area 200 wide and
    // insets of 4, the source runs from 4 to 228 and the destination from L - 12 to L + 212, both
    // 224 wide.
    const RECT source{m.inset[0], m.inset[1], 2 * ew + Wd - m.inset[2], 2 * eh + Ht - m.inset[3]};
    const RECT dest{L - ew_s + static_cast<int>(m.inset[0] * s), T - eh_s + static_cast<int>(m.inset[1] * s),
                    L + Wd + ew_s - static_cast<int>(m.inset[2] * s), T + Ht + eh_s - static_cast<int>(m.inset[3] * s)};
    if (Has(kMenuBlur)) {
      menu2::bokeh_t::Apply(blur, dest, static_cast<float>(frameColour >> 24) / 255.0f);
      // This mark outlives kMenuBlur by one draw: the first draw without kMenuBlur finds it,
      // clears it and lets go of the blur object.
      flags |= kMenuBlurInUse;
    } else if (Has(kMenuBlurInUse)) {
      flags &= ~kMenuBlurInUse;
      blur.reset();
    }
    Blit(frames[0], dest, source, frameColour);
  }
  if (Has(kMenuNoEdges)) return;
  if (cw != 0 && ch != 0 && frames[3]) {
    const int iw = frames[3]->image_width, ih = frames[3]->image_height;
    // Corners in the order top left, top right, bottom left, bottom right, cut from the picture's
    // own corners. The array of positions must keep the same order, as one index serves both.
    const RECT src[4] = {{0, 0, cw, ch}, {iw - cw, 0, iw, ch}, {0, ih - ch, cw, ih}, {iw - cw, ih - ch, iw, ih}};
    const POINT at[4] = {{L - ew_s, T - eh_s},
                         {L + Wd + ew_s - cw_s, T - eh_s},
                         {L - ew_s, T + Ht + eh_s - ch_s},
                         {L + Wd + ew_s - cw_s, T + Ht + eh_s - ch_s}};
    for (int i = 0; i < 4; ++i)
      Blit(frames[3], RECT{at[i].x, at[i].y, at[i].x + cw_s, at[i].y + ch_s}, src[i], frameColour);
  }
  if (ew != 0 && frames[1]) {
    // One picture holds both side strips: the left one at x 0, the right one against its right
    // end. A picture 64 wide with edges of 16 gives a shift of 48, so the right strip is 48 to 64.
    const int shift = frames[1]->image_width - ew;
    const RECT left_src{0, 0, ew, Ht - (eh == 0 ? 2 * ch : 0)};
    const RECT right_src{left_src.left + shift, left_src.top, left_src.right + shift, left_src.bottom};
    Blit(frames[1], RECT{L - ew_s, T + ch_s - eh_s, L, T + ch_s - eh_s + Ht}, left_src, frameColour);
    Blit(frames[1], RECT{L + Wd + cw_s - ew_s, T + ch_s - eh_s, L + Wd + cw_s, T + ch_s - eh_s + Ht}, right_src,
         frameColour);
  }
  if (eh != 0 && frames[2]) {
    // The same split turned by a quarter: the top strip lies at y 0, the bottom strip against the
    // lower end of the picture.
    const int shift = frames[2]->image_height - eh;
    const RECT top_src{0, 0, Wd - (ew == 0 ? 2 * cw : 0), eh};
    const RECT bottom_src{top_src.left, top_src.top + shift, top_src.right, top_src.bottom + shift};
    Blit(frames[2], RECT{L + cw_s - ew_s, T - eh_s, L + cw_s - ew_s + Wd, T}, top_src, frameColour);
    Blit(frames[2], RECT{L + cw_s - ew_s, T + Ht + ch_s - eh_s, L + cw_s - ew_s + Wd, T + Ht + ch_s}, bottom_src,
         frameColour);
  }
}

// Draws the thumb and arrows and stores their rectangles, which the hover and the update test
// against the pointer. The control picture is a grid of two by two cells: thumb caps and thumb
// body above, down arrow and up arrow below.
void CMenu::DrawControls(float s) {
  // A control that is not drawn in this frame is no target of the pointer either.
  upArrow = downArrow = thumb = RECT{0, 0, 0, 0};
  if (ItemCount() <= 1 || !frames[4]) return;
  const MenuFrameMetrics& m = ScriptMenus().metrics;
  const int w4 = frames[4]->image_width / 2, h4 = frames[4]->image_height / 2;
  const int sw = static_cast<int>(w4 * s), sh = static_cast<int>(h4 * s);
  const int H = itemArea.bottom - itemArea.top, T = totalHeight;
  // A message window shows neither thumb nor arrows.
  if (!Has(kMenuInvisible | kMenuNoThumb | kMenuMessage) && H < T) {
    int th = sh;
    // The thumb shrinks only when the area is short for the number of rows. With H 60, rows of 30,
    // T 1500 and sh 16, 60 is less than 50 + 16, so th becomes min(16, 3600 / 1500) = 2.
    if (rowHeight > 0 && H < T / rowHeight + sh) th = std::min(sh, H * H / T);
    // The scroll range, held to at least 1 because it divides below.
    const int D = T - H < 2 ? 1 : T - H;
    const int left = itemArea.right + static_cast<int>(std::trunc(m.thumb[0] * s + 0.5f));
    // Scroll 0 puts the thumb at the top and the full range puts it H - th lower. With H 300, T
    // 900, th 16 and scroll 300 the offset is 284 * 300 / 600 = 142. The product is taken in 64
    // bits so that tall menus do not overflow it.
    const int top = itemArea.top + static_cast<int>(std::trunc(m.thumb[1] * s + 0.5f)) +
                    static_cast<int>(static_cast<long long>(H - th) * scroll / D);
    if (th > 0) {
      Blit(frames[4], RECT{left, top, left + sw, top + th}, RECT{w4, 1, 2 * w4, h4 - 1}, 0xFFFFFFFF);
      Blit(frames[4], RECT{left, top - sh / 2, left + sw, top - sh / 2 + th / 2}, RECT{0, 0, w4, h4 / 2}, 0xFFFFFFFF);
      // The bottom cap: as many rows as the top cap, right under them.
      Blit(frames[4], RECT{left, top + th, left + sw, top + th + th / 2}, RECT{0, h4 / 2, w4, h4 / 2 * 2}, 0xFFFFFFFF);
    }
    // The target reaches half a control beyond the body at both ends, so the caps can be grabbed
    // too.
    thumb = RECT{left, top - sh / 2, left + sw, top + th + sh / 2};
  }
  if (Has(kMenuInvisible | kMenuNoArrows | kMenuMessage)) return;
  const int middle = itemArea.left + (itemArea.right - itemArea.left) / 2 - sw / 2;
  // An arrow shows only if rows lie hidden on its side and the cursor can still go that way;
  // otherwise its rectangle stays empty and cannot be pressed.
  if (scroll + H < T && current != ItemCount() - 1) {
    const int x = middle + static_cast<int>(m.downArrow[0] * s) + arrowOffsets[2];
    const int y = itemArea.bottom + static_cast<int>(m.downArrow[1] * s) + arrowOffsets[3];
    downArrow = RECT{x, y, x + sw, y + sh};
    Blit(frames[4], downArrow, RECT{0, h4, w4, 2 * h4}, 0xFFFFFFFF);
  }
  if (scroll > 0 && current > 0) {
    const int x = middle + static_cast<int>(m.upArrow[0] * s) + arrowOffsets[0];
    const int y = itemArea.top - sh + static_cast<int>(m.upArrow[1] * s) + arrowOffsets[1];
    upArrow = RECT{x, y, x + sw, y + sh};
    Blit(frames[4], upArrow, RECT{w4, h4, 2 * w4, 2 * h4}, 0xFFFFFFFF);
  }
}

void CMenu::DrawItems() {
  ScriptMenuGlobals& g = ScriptMenus();
  if (rowHeight <= 0) return;
  // Without kMenuSmooth the list rests on whole rows: scroll 75 with rows of 30 draws as 60. With
  // it, rows may be cut at the area's edges.
  const int snapped = Has(kMenuSmooth) ? scroll : scroll / rowHeight * rowHeight;
  const int first_top = itemArea.top - snapped;
  for (int i = 0; i < ItemCount(); ++i) {
    const int top = first_top + i * rowHeight;
    // Rows wholly outside the area are skipped, and their owners get no draw event for them. A row
    // partly inside is still drawn.
    if (top + rowHeight <= itemArea.top || top >= itemArea.bottom) continue;
    CMenuItem& item = items[static_cast<std::size_t>(i)];
    // The bar belongs to the active menu alone and is drawn before the item, so text and owner
    // drawing lie over it.
    if (g.active == this && !Has(kMenuMessage | kMenuInvisible) && i == current && !(item.flags & kItemNoBar)) {
      const RECT bar{itemArea.left, std::max<LONG>(top, itemArea.top), itemArea.right,
                     std::min<LONG>(top + rowHeight, itemArea.bottom)};
      // The bar pulses with the hover time: full at 0, dark after about 0.79 seconds, full again
      // after about 1.57. Dismissing the balloon sets the time to 0, so the bar starts bright
      // again.
      const auto alpha = static_cast<DWORD>(std::fabs(std::cos(2.0 * g.hoverTime)) * 255.0);
      SetState(D3DRS_ZENABLE, FALSE);
      // The alpha test set by DrawScriptMenus would drop the bar whenever its pulse falls below
      // the reference value. The blend is additive meanwhile; both are put back before the text is
      // drawn.
      SetState(D3DRS_ALPHATESTENABLE, FALSE);
      SetState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      D3D_ColorFillRect(bar, (alpha << 24) | 0x0000A0);
      SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      SetState(D3DRS_ALPHATESTENABLE, TRUE);
      SetState(D3DRS_ZENABLE, TRUE);
      // The pointer is brought to the cursor's row once per request. Keyboard control places it at
      // the bar's right end at once; otherwise it gets a glide target.
      if (Has(kMenuFollow)) {
        const int middle = (bar.top + bar.bottom) / 2;
        if (Has(kMenuKeyboard | kMenuKeyboardPull) && g.pressTarget == 0) {
          CursorController::Instance().WarpPointer(bar.right - 1, middle);
          flags &= ~kMenuKeyboardPull;
        } else {
          const double px = DIApplication::Instance().pointer.x;
          // The target keeps the pointer's x, held 8 pixels inside the bar. The inner maximum
          // keeps the bounds in order for a bar narrower than 16 pixels, which std::clamp
          // requires.
          PointerGlideTarget.x = std::clamp<double>(px, bar.left + 8, std::max(bar.left + 8, bar.right - 8));
          PointerGlideTarget.y = middle;
          PointerGlideTarget.start = -1.0;
        }
      }
    }
    // The record lives on the stack, so the owner may use it only during the call. A nonzero
    // answer means the item needs no text from here.
    MenuItemDraw record{i, RECT{itemArea.left, top, itemArea.left + item.extent.right, top + rowHeight}, &item};
    if (CallOwner(kMenuDrawItem, static_cast<int>(reinterpret_cast<std::intptr_t>(&record))) != 0 || !item.hasText)
      continue;
    MenuTextFont* f =
        itemFonts[static_cast<std::size_t>(i)] ? itemFonts[static_cast<std::size_t>(i)].get() : font.get();
    const int area_w = itemArea.right - itemArea.left;
    // The text as the menu font measures it: wider than the area or taller than the row is condensed.
    const bool may_condense = shrinkToFit && !itemFonts[static_cast<std::size_t>(i)] && font;
    const SIZE measured = may_condense ? font->Measure(item.text) : SIZE{0, 0};
    if (may_condense && (measured.cx > area_w || measured.cy > rowHeight)) {
      LOGFONTA condensed = fontDesc;
      // A width of 0 lets GDI choose, so half the height stands in as the base. Height -24 gives
      // 12; a text 400 wide in an area of 300 then gets 12 * 300 / 400 = 9.
      const LONG base_w = condensed.lfWidth != 0 ? condensed.lfWidth : std::abs(condensed.lfHeight) / 2;
      if (measured.cx > 0) condensed.lfWidth = std::max<LONG>(1, base_w * area_w / measured.cx);
      // The height is fitted to the row either way: a short text grows to it, a tall one shrinks.
      if (measured.cy > 0) {
        const LONG height = std::max<LONG>(1, std::abs(condensed.lfHeight) * rowHeight / measured.cy);
        // The sign is kept because GDI reads a negative height as character height and a positive
        // one as cell height.
        condensed.lfHeight = condensed.lfHeight < 0 ? -height : height;
      }
      itemFonts[static_cast<std::size_t>(i)] = MakeMenuFont(condensed);
      if (itemFonts[static_cast<std::size_t>(i)]) f = itemFonts[static_cast<std::size_t>(i)].get();
    }
    if (!f) continue;
    const SIZE size = f->Measure(item.text);
    // Reckoned wide and held to the menu's extent: an item of a million lines multiplies past int.
    const std::int64_t own_lines = std::count(item.text.begin(), item.text.end(), '\n') + 1;
    // The height is reckoned as if the item had as many lines as the longest one, so first lines
    // sit level across items. One line of 20 with mostLines 3 counts as 60 and starts 3 pixels
    // down in a row of 66.
    const int lines_h = mostLines > 0
                            ? static_cast<int>(std::clamp<std::int64_t>(std::int64_t{size.cy} * mostLines / own_lines,
                                                                        -kMaxMenuExtent, kMaxMenuExtent))
                            : size.cy;
    const int y = top + (rowHeight - lines_h) / 2;
    int x = itemArea.left;
    // Centring wins when both alignment flags are set.
    if (item.flags & kItemCentred)
      x = itemArea.left + (area_w - size.cx) / 2;
    else if (item.flags & kItemRight)
      x = itemArea.right - size.cx;
    f->Draw(x, y, item.text, item.colour);
  }
}

// Draws one menu and returns false only when its font cannot be made. A closed, invisible or
// owner-refused menu counts as done and returns true.
bool CMenu::Draw() {
  if (Has(kMenuClosed)) return true;
  // Marked before any callback or early return, since DrawScriptMenus keeps picking unmarked menus
  // and would not finish otherwise.
  flags |= kMenuDrawn;
  if (Has(kMenuInvisible)) {
    flags &= ~kMenuFollow;
    return true;
  }
  // A nonzero answer skips the whole drawing, the after-draw event included, and leaves a pending
  // kMenuFollow for a later draw.
  if (CallOwner(kMenuBeforeDraw, 0) != 0) return true;
  SetState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  SetState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Addressing(D3DTADDRESS_CLAMP);
  // The font is made on the first draw that has items, and kept.
  if (!items.empty() && !font) {
    font = MakeMenuFont(fontDesc);
    if (!font) return false;
  }
  // The frame pictures are used at their own size for rows 30 high; rows of 45 enlarge them by
  // 1.5.
  const float s = rowHeight > 0 ? static_cast<float>(rowHeight / 30.0) : 1.0f;
  Filter(ScreenScale == 1.0 && s == 1.0f);
  DrawFrame(s);
  DrawControls(s);
  DrawItems();
  flags &= ~kMenuFollow;
  CallOwner(kMenuAfterDraw, 0);
  return true;
}

// Draws from front to back, relying on the depth buffer: a menu drawn later lies deeper and fills
// only the pixels that those before it left free. The render states listed here and QuadDepth are
// put back at the end.
void DrawScriptMenus() {
  ScriptMenuGlobals& g = ScriptMenus();
  IDirect3DDevice9* d = Device();
  if (g.list.empty() || !d) return;
  const D3DRENDERSTATETYPE saved_states[] = {D3DRS_ZENABLE,          D3DRS_ZWRITEENABLE, D3DRS_ZFUNC,
                                             D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAREF,     D3DRS_ALPHAFUNC,
                                             D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,     D3DRS_DESTBLEND};
  DWORD saved[std::size(saved_states)];
  for (std::size_t i = 0; i < std::size(saved_states); ++i) d->GetRenderState(saved_states[i], &saved[i]);
  const float saved_depth = QuadDepth;
  SetState(D3DRS_ZENABLE, TRUE);
  SetState(D3DRS_ZWRITEENABLE, TRUE);
  SetState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // Pixels with alpha under 96 are dropped before they write depth, so the menus behind show
  // through the faint parts of a frame.
  SetState(D3DRS_ALPHATESTENABLE, TRUE);
  SetState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  SetState(D3DRS_ALPHAREF, 96);
  // Only depth is cleared, to the far end; the picture already drawn stays.
  d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Filter(ScreenScale == 1.0);

  QuadDepth = 0.01f;
  // A callback during the draw may activate another menu. That one is drawn as well, or it would
  // be missed, since the loop below skips the active menu.
  auto draw_active = [&] {
    CMenu* active = g.active;
    if (!active) return;
    active->Draw();
    if (g.active != active && g.active && script_menus::IsListed(g.active)) g.active->Draw();
  };
  // The active menu gets the nearest depth either way. In group 0 it is drawn first; in another
  // group it comes last, over what is already there.
  const bool active_first = g.active && g.active->drawGroup == 0;
  if (active_first) draw_active();
  int remembered = -1;
  bool have_group = false;
  for (;;) {
    CMenu* next = nullptr;
    // The search starts afresh from the newest menu after each draw, because callbacks may add or
    // remove menus and would break a running iterator.
    for (auto it = g.list.rbegin(); it != g.list.rend(); ++it) {
      CMenu* m = *it;
      if (!m->Has(kMenuDrawn | kMenuClosed) && m != g.active) {
        next = m;
        break;
      }
    }
    if (!next) break;
    // Neighbours of the same group from 1 up share a depth; every other menu steps back. Groups 0,
    // 2, 2, 0 get 0.02, 0.03, 0.03 and 0.04.
    if (!have_group || next->drawGroup != remembered || next->drawGroup < 1) {
      QuadDepth += 0.01f;
      remembered = next->drawGroup;
      have_group = next->drawGroup >= 1;
    }
    if (!next->Draw()) next->flags |= kMenuDrawn;
  }
  if (g.active && !active_first) {
    QuadDepth = 0.01f;
    draw_active();
  }
  SetState(D3DRS_ZWRITEENABLE, FALSE);
  SetState(D3DRS_ALPHATESTENABLE, FALSE);
  // Owners may destroy menus in this event, so a copy of the list is walked and each pointer is
  // looked up before it is used.
  const std::vector<CMenu*> snapshot(g.list.rbegin(), g.list.rend());
  for (CMenu* m : snapshot)
    if (script_menus::IsListed(m) && !m->Has(kMenuClosed)) m->CallOwner(kMenuAllDrawn, 0);
  for (std::size_t i = 0; i < std::size(saved_states); ++i) d->SetRenderState(saved_states[i], saved[i]);
  QuadDepth = saved_depth;
}
