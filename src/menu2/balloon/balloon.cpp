// CBalloon.
#include "menu2/balloon/balloon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/graphic_scopes.h"
#include "menu2/balloon/balloon_text.h"
#include "menu2/font/default_font.h"

namespace {

// Creates, places and draws framed balloons, which register themselves in one shared list of raw
// pointers. Creation loads the frame picture, sizes the rectangle in cells of that picture and
// lets Place move it to the anchor. In each frame ClearDrawnFlags comes first, owners may call
// Draw themselves, and DrawAll then draws the balloons that are neither marked as drawn nor left
// to their owner. Draw works on a copy of the rectangle shifted into the screen, with the callback
// asked before and told after.
std::list<CBalloon*>& Balloons() {
  static std::list<CBalloon*> list;
  return list;
}

using sorvane::graphic::current_device;

void OffsetRect(RECT* r, LONG dx, LONG dy) {
  r->left += dx, r->right += dx;
  r->top += dy, r->bottom += dy;
}

void SetRender(IDirect3DDevice9* d, D3DRENDERSTATETYPE s, DWORD v) {
  if (d) d->SetRenderState(s, v);
}
void SetSampler(IDirect3DDevice9* d, D3DSAMPLERSTATETYPE s, DWORD v) {
  if (d) d->SetSamplerState(0, s, v);
}

}  // namespace

CBalloon::CBalloon() { Balloons().push_back(this); }

CBalloon::~CBalloon() {
  frame = D3DTextureRef();
  icon = D3DTextureRef();
  font = CountedRef<D3DFont>();
  title.reset();
  body.reset();
  Unlink();
  // By now the balloon is unlinked and its pictures, font and texts are gone, so the callback must
  // not count on them. A balloon refused at code 0 still gets this call, since Setup has already
  // stored the callback.
  if (callback) callback(this, 3, nullptr, user);
}

void CBalloon::Unlink() { Balloons().remove(this); }

std::size_t CBalloon::Count() { return Balloons().size(); }
const std::list<CBalloon*>& CBalloon::Live() { return Balloons(); }

// Ends only because each destructor unlinks its balloon. An owner holding a balloon_ptr must
// release it first, or the balloon would be deleted twice.
void CBalloon::ClearList() {
  while (!Balloons().empty()) delete Balloons().front();
}

void CBalloon::ClearDrawnFlags() {
  for (CBalloon* b : Balloons()) b->flags &= ~kDrawn;
}

int CBalloon::CellWidth() const { return frame ? frame->width / 4 : 0; }
int CBalloon::CellHeight() const { return frame ? frame->height / 4 : 0; }

bool CBalloon::LoadFrame() {
  const std::string path = MakeFilePath(18, "balloon");
  D3DTexture* texture = nullptr;
  if (path.empty() || FAILED(LoadTexture(path.c_str(), &texture, true)) || !texture) return false;
  frame = D3DTextureRef::Adopt(texture);
  return true;
}

CBalloon* CBalloon::Create(int x, int y, int width, int height, Callback cb, void* user_data, unsigned balloon_flags) {
  auto* balloon = new CBalloon();
  if (!balloon->Setup(x, y, width, height, cb, user_data, balloon_flags)) {
    delete balloon;
    return nullptr;
  }
  return balloon;
}

CBalloon* CBalloon::CreateText(int x, int y, const char* text) {
  auto* balloon = new CBalloon();
  if (!balloon->SetupText(x, y, text)) {
    delete balloon;
    return nullptr;
  }
  return balloon;
}

bool CBalloon::Setup(int x, int y, int width, int height, Callback cb, void* user_data, unsigned balloon_flags) {
  if (!LoadFrame()) return false;
  anchor = POINT{x, y};
  client = SIZE{width, height};
  lineAdvance = 1;
  flags = balloon_flags;
  const int l = CellWidth(), t = CellHeight();
  // One cell of border on each side, and a third cell of height unless centred: a 100 by 40 client
  // with 16-pixel cells gives 132 by 88, or 132 by 72 centred.
  rect = RECT{0, 0, width + 2 * l, height + ((flags & kCentred) ? 2 : 3) * t};
  Place();
  textVisibility = 0.0;
  state = 1;
  // Stored only now, so a failed frame load ends without any callback, while the rectangle and
  // state are ready when code 0 arrives.
  callback = cb;
  user = user_data;
  return !(callback && callback(this, 0, nullptr, user) != 0);
}

bool CBalloon::SetupText(int x, int y, const char* text) {
  if (!LoadFrame()) return false;
  const std::string source = text ? text : "";
  LOGFONTA lf = menu2::DefaultFontDescription();
  lf.lfWeight = 700;
  lf.lfHeight = GlobalTextSize;
  D3DFontDesc desc;
  desc.logfont = lf;
  D3DFont* made = nullptr;
  if (SUCCEEDED(CreateD3DFont(&made, &desc, 0)) && made) font = CountedRef<D3DFont>::Adopt(made);

  const menu2::balloon_lines_t lines = menu2::MeasureBalloonLines(source);
  // Holds bytes and lines here, not a width and height as in Setup.
  client = SIZE{lines.longest, lines.count};
  body = std::make_unique<std::string>(source);
  anchor = POINT{x, y};
  flags = 0;
  float w = 0.0f, h = 0.0f;
  if (font && font->Shared()) {
    const std::string& m = lines.measured;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lines.longest), m.size());
    const D3DXVECTOR2 size =
        font->Shared()->GetTextSize(m.data(), m.data() + n, font->flags, font->IconsForDraw().get());
    w = size.x;
    h = font->Shared()->HasFlag2() ? static_cast<float>(font->Shared()->LineHeight()) : size.y;
  }
  // Lines are spaced a fifth wider than the text height, cut to whole pixels: 16 gives 19. Without
  // a usable font the advance is 0.
  lineAdvance = static_cast<int>(h * 1.2f);
  const int l = CellWidth(), t = CellHeight();
  rect = RECT{0, 0, (icon ? 6 : 2) * l + static_cast<int>(w), lineAdvance * (lines.count + (title ? 1 : 0)) + 2 * t};
  Place();
  textVisibility = 0.0;
  state = 1;
  callback = nullptr;
  user = nullptr;
  return true;
}

void CBalloon::SetSize(int width, int height) {
  client = SIZE{width, height};
  const int l = CellWidth(), t = CellHeight();
  rect = RECT{0, 0, width + 2 * l, height + ((flags & kCentred) ? 2 : 3) * t};
  Place();
}

// Takes only the size from the old rectangle, so it can run again after the anchor moves.
void CBalloon::Place() {
  const int wr = rect.right - rect.left, hr = rect.bottom - rect.top;
  const int t = CellHeight();
  int left = anchor.x - wr / 2, top;
  if (flags & kCentred) {
    top = anchor.y - hr / 2;
  } else {
    // With a tail, the balloon stops one cell short of the anchor: cells of 16, height 70 and
    // anchor y 300 give top 214 and bottom 284, and the tail ends at 300. An anchor closer to the
    // top than the balloon's height puts the balloon below it instead: y 50 with a line advance of
    // 19 gives top 69.
    const int s = tailless ? t : -t;
    top = anchor.y < hr ? anchor.y + s + t + lineAdvance : anchor.y + s - hr;
  }
  rect = RECT{left, top, left + wr, top + hr};
}

void CBalloon::DrawFrame(const RECT& r) {
  const int l = CellWidth(), t = CellHeight();
  const int W = r.right - r.left, H = r.bottom - r.top;
  auto piece = [&](int col, int row, int cols, int rows, RECT dest) {
    OffsetRect(&dest, r.left, r.top);
    const RECT source{col * l, row * t, (col + cols) * l, (row + rows) * t};
    D3DTexture::Draw(frame.get(), &dest, &source, color);
  };
  if (!(flags & kNoFrame)) {
    piece(0, 0, 1, 1, RECT{0, 0, l, t});
    piece(2, 0, 1, 1, RECT{W - l, 0, W, t});
    piece(2, 2, 1, 1, RECT{W - l, H - t, W, H});
    piece(0, 2, 1, 1, RECT{0, H - t, l, H});
    piece(1, 0, 1, 1, RECT{l, 0, W - l, t});
    piece(1, 2, 1, 1, RECT{l, H - t, W - l, H});
    piece(0, 1, 1, 1, RECT{0, t, l, H - t});
    piece(2, 1, 1, 1, RECT{W - l, t, W, H - t});
    piece(1, 1, 1, 1, RECT{l, t, W - l, H - t});
    if (!tailless) {
      // Measured from the anchor, so the tail still points at it after the screen clamp has
      // shifted the frame sideways.
      const int tail_left = anchor.x - l / 2 - r.left;
      // kTailUp wins over kTailDown; with neither, the tail points up when the anchor lies above
      // the frame.
      const bool up = (flags & kTailUp) || (!(flags & kTailDown) && anchor.y < r.top);
      RECT dest =
          up ? RECT{tail_left, -t - 1, tail_left + l, -t - 1 + 2 * t} : RECT{tail_left, H - t, tail_left + l, H + t};
      OffsetRect(&dest, r.left, r.top);
      // Swapping the source's top and bottom flips the tail. It overlaps the frame's edge cells,
      // so it has to be drawn after them.
      const RECT source = up ? RECT{3 * l, 2 * t, 4 * l, 0} : RECT{3 * l, 0, 4 * l, 2 * t};
      D3DTexture::Draw(frame.get(), &dest, &source, color);
    }
  }
}

void CBalloon::DrawTexts(const RECT& r) {
  const int l = CellWidth(), t = CellHeight();
  const int x0 = r.left + (icon ? 5 : 1) * l;
  int y = r.top + t;
  if (font) {
    if (title) {
      DrawTitle(font.get(), x0, y, title->c_str(), 0xFF40C0FF);
      y += lineAdvance;
    }
    if (body) {
      const D3DCOLOR saved = font->color;
      for (const std::string& line : menu2::SplitBalloonLines(*body, newlineOnly != 0)) {
        font->color = 0xFF000000;
        DrawText(font.get(), x0, y, line.c_str());
        // The second pass, at about a quarter opacity, strengthens partly covered edge pixels;
        // full black stays as it is.
        font->color = 0x3F000000;
        DrawText(font.get(), x0, y, line.c_str());
        y += lineAdvance;
      }
      font->color = saved;
    }
  }
  if (icon) {
    RECT dest{0, 0, 4 * l, 4 * t};
    // The icon's bottom edge stands 1.4 cells above the frame's, cut to whole pixels: 22 for a
    // 16-pixel cell.
    OffsetRect(&dest, r.left + l, r.bottom - static_cast<int>(std::trunc(1.4 * t)) - 4 * t);
    const QuadRect q{static_cast<float>(dest.left), static_cast<float>(dest.top), static_cast<float>(dest.right),
                     static_cast<float>(dest.bottom)};
    D3DTexture::DrawQuad(icon.get(), &q, nullptr, 0xFFFFFFFF);
  }
}

void CBalloon::Draw() {
  // Set before the callback can refuse, so DrawAll does not ask a skipped balloon again in the
  // same frame.
  flags |= kDrawn;
  // A callback that destroys the balloon here must return non-zero, because the rest of Draw reads
  // its members.
  if (callback && callback(this, 1, nullptr, user) != 0) return;
  IDirect3DDevice9* d = current_device();
  SetSampler(d, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  SetSampler(d, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  SetSampler(d, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  SetSampler(d, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  SetRender(d, D3DRS_ALPHABLENDENABLE, TRUE);
  SetRender(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  SetRender(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

  RECT r = rect;  // moved into the screen for this draw only
  if (!(flags & kNoScreenClamp)) {
    // Right and bottom are handled last and win when the balloon is larger than the screen: -10 to
    // 690 on a 0 to 640 screen becomes 0 to 700, then -60 to 640.
    if (r.left < GameRect.left) OffsetRect(&r, GameRect.left - r.left, 0);
    if (r.right > GameRect.right) OffsetRect(&r, GameRect.right - r.right, 0);
    if (r.top < GameRect.top) OffsetRect(&r, 0, GameRect.top - r.top);
    if (r.bottom > GameRect.bottom) OffsetRect(&r, 0, GameRect.bottom - r.bottom);
  }
  DrawFrame(r);
  {
    sorvane::graphic::render_state_scope_t z(D3DRS_ZENABLE, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE),
        alpha_test(D3DRS_ALPHATESTENABLE, TRUE), alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATER),
        alpha_ref(D3DRS_ALPHAREF, 0);
    SetSampler(d, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    SetSampler(d, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // A negative value hides title, body and icon but leaves the frame.
    if (textVisibility >= 0.0) DrawTexts(r);
  }
  if (callback) {
    // The same origin DrawTexts starts from, screen shift included; the array lives only during
    // the call.
    int origin[2] = {r.left + (icon ? 5 : 1) * CellWidth(), r.top + CellHeight()};
    callback(this, 2, origin, user);
  }
}

void CBalloon::DrawAll() {
  if (Balloons().empty()) return;
  sorvane::graphic::render_state_scope_t z(D3DRS_ZENABLE, FALSE), z_write(D3DRS_ZWRITEENABLE, TRUE),
      z_func(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), alpha_test(D3DRS_ALPHATESTENABLE, TRUE),
      alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL), alpha_ref(D3DRS_ALPHAREF, 1);
  IDirect3DDevice9* d = current_device();
  SetSampler(d, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  SetSampler(d, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  // A balloon's callback may create or destroy balloons: walk a copy and skip the ones gone.
  const std::list<CBalloon*> snapshot = Balloons();
  // Balloons created during the walk are not in the copy and wait for the next call.
  for (CBalloon* b : snapshot) {
    const auto& live = Balloons();
    if (std::find(live.begin(), live.end(), b) == live.end()) continue;
    if (!(b->flags & (kDrawn | kOwnerDrawn))) b->Draw();
  }
}

void CBalloon::DrawText(D3DFont* f, int x, int y, const char* text) {
  if (!f || !text) return;
  f->DrawAt(static_cast<float>(x), static_cast<float>(y), text, text + std::strlen(text));
}

void CBalloon::DrawTitle(D3DFont* f, int x, int y, const char* text, D3DCOLOR colour) {
  if (!f || !text) return;
  const D3DCOLOR saved = f->color;
  if (colour != 0xFF000000) {
    f->color = 0xFF000000;
    DrawText(f, x + 1, y + 1, text);
  }
  f->color = colour;
  DrawText(f, x, y, text);
  // Below alpha 4 a quarter comes out as zero, so the strengthening pass is left out; 0xFF40C0FF
  // gives 0x3F40C0FF.
  if ((colour >> 24) >= 4) {
    f->color = (colour & 0x00FFFFFF) | (((colour >> 24) >> 2) << 24);
    DrawText(f, x, y, text);
  }
  f->color = saved;
}
