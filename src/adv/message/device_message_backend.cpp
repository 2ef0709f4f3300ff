#include "adv/message/device_message_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adv/message/device_message_font.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/font/font_description.h"
#include "device/font/message_font_setting.h"
#include "device/font/text_layout.h"

namespace {

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

int BackBufferHeight() {
  D3DApplication* app = D3DApplication::Instance();
  return app && app->back_buffer_height ? static_cast<int>(app->back_buffer_height) : ScreenHeight;
}
int BackBufferWidth() {
  D3DApplication* app = D3DApplication::Instance();
  return app && app->back_buffer_width ? static_cast<int>(app->back_buffer_width) : ScreenWidth;
}

// A plane showing the rectangle (0, top, width, top + height) of the texture, texel for pixel.
D3DPlaneRef CutPlane(D3DTexture* texture, int top, int width, int height, const char* name) {
  D3DPlaneRef plane = D3DPlaneRef::Adopt(new D3DPlane());
  plane->SetTexture(texture);
  if (FAILED(plane->CutStrip(0, top, width, height))) return {};
  SetD3DObjectName(plane.get(), name);
  return plane;
}

int RecordIndex(const PageRecord& record) { return &record == &PageRecords()[1] ? 1 : 0; }

// What a window's text texture shows since its last clear, so that it can be drawn again when a
// device reset empties the texture. Positions are in texture pixels at the scale of `scale`.
struct DrawnGlyph {
  float x = 0.0f, y = 0.0f;
  float scale = 1.0f;  // the glyph's size against its font
  CountedRef<D3DFont> font;
  D3DCOLOR colour = 0;
  std::string text;
};
struct TextTargetLog {
  double scale = 1.0;  // the display scale the window was laid out at
  int text_size = 25;  // and the text size
  std::vector<DrawnGlyph> glyphs;
  // Where the glyphs left ink, in pixels of the upper half (the lower half the same rows below it):
  // rectangles that never overlap, so that the planes showing them draw no pixel twice.
  std::vector<RECT> ink;
};
// Never destroyed, like the records: at program end the fonts it holds are gone already.
TextTargetLog* const g_logs = new TextTargetLog[kPageRecordCount];

// Adds a rectangle to the ink, joining it with every rectangle it overlaps (again and again, as the
// join may reach further ones). True when the ink grew.
bool AddInk(std::vector<RECT>& ink, RECT r) {
  auto overlap = [](const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (const RECT& held : ink)
    if (held.left <= r.left && held.top <= r.top && held.right >= r.right && held.bottom >= r.bottom) return false;
  for (bool joined = true; joined;) {
    joined = false;
    for (auto it = ink.begin(); it != ink.end(); ++it) {
      if (!overlap(*it, r)) continue;
      r = RECT{std::min(r.left, it->left), std::min(r.top, it->top), std::max(r.right, it->right),
               std::max(r.bottom, it->bottom)};
      ink.erase(it);
      joined = true;
      break;
    }
  }
  ink.push_back(r);
  return true;
}

// The pixels the quads of a layout drawn at (x, y) may touch, with two pixels more on every side: a
// snapped origin moves by half a pixel, and a plane drawn with linear filtering at a fractional
// position reads one texel past what it shows. A turned glyph counts as the circle it may sweep.
bool AddLayoutInk(std::vector<RECT>& ink, float x, float y, const sorvane::font::TextLayout& layout) {
  bool grew = false;
  for (const sorvane::font::TextQuad& q : layout.quads) {
    float left = q.left, top = q.top, right = q.right, bottom = q.bottom;
    if (q.angle != 0.0f) {
      const float dx = std::max(std::abs(q.left - q.pivot_x), std::abs(q.right - q.pivot_x));
      const float dy = std::max(std::abs(q.top - q.pivot_y), std::abs(q.bottom - q.pivot_y));
      const float radius = std::sqrt(dx * dx + dy * dy);
      left = q.pivot_x - radius, right = q.pivot_x + radius;
      top = q.pivot_y - radius, bottom = q.pivot_y + radius;
    }
    const RECT r{static_cast<LONG>(std::floor(x + left)) - 2, static_cast<LONG>(std::floor(y + top)) - 2,
                 static_cast<LONG>(std::ceil(x + right)) + 2, static_cast<LONG>(std::ceil(y + bottom)) + 2};
    if (r.left < r.right && r.top < r.bottom) grew = AddInk(ink, r) || grew;
  }
  return grew;
}

// Gives a text plane one quad per ink rectangle (clipped to the plane), each showing its texels at
// the place the whole strip would show them; texels outside the ink are black, which these planes'
// blending leaves as it is, so the picture is the same with fewer pixels drawn.
void CoverInk(D3DPlane* plane, int texture_top, const std::vector<RECT>& ink) {
  if (!plane || !plane->texture || plane->texture->width <= 0 || plane->texture->height <= 0) return;
  struct TVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
  };
  const float tw = static_cast<float>(plane->texture->width), th = static_cast<float>(plane->texture->height);
  std::vector<TVertex> v;
  for (const RECT& ink_rect : ink) {
    const LONG l = std::max<LONG>(ink_rect.left, 0), t = std::max<LONG>(ink_rect.top, 0);
    const LONG r = std::min<LONG>(ink_rect.right, plane->width), b = std::min<LONG>(ink_rect.bottom, plane->height);
    if (l >= r || t >= b) continue;
    auto corner = [&](LONG px, LONG py) {
      return TVertex{static_cast<float>(px) - 0.5f,
                     static_cast<float>(py) - 0.5f,
                     0,
                     1,
                     plane->color,
                     static_cast<float>(px) / tw,
                     static_cast<float>(py + texture_top) / th};
    };
    for (const TVertex& c : {corner(l, t), corner(r, t), corner(l, b), corner(r, t), corner(r, b), corner(l, b)})
      v.push_back(c);
  }
  // No ink: one triangle of no area, so that the plane keeps a buffer and draws no pixel.
  if (v.empty()) v.assign(3, TVertex{-0.5f, -0.5f, 0, 1, plane->color, 0, 0});
  const D3DCOLOR colour = plane->color;
  const DWORD marks = plane->changed;
  plane->CreateVB(D3DPT_TRIANGLELIST, 0, D3DPlane::kFvfTVertex, v.data(), static_cast<UINT>(v.size()));
  plane->color = colour;
  plane->changed |= marks;
}

// The shadow and mask planes show the upper half, the word plane the lower one, which starts one
// plane height down.
void CoverRecordInk(PageRecord& record, const std::vector<RECT>& ink) {
  CoverInk(record.shadowPlane.get(), 0, ink);
  CoverInk(record.maskPlane.get(), 0, ink);
  if (D3DPlane* word = record.wordPlane.get()) CoverInk(word, word->height, ink);
}

// The grey mask of the glyphs into the upper half, the coloured glyphs into the lower half; each
// draw is clipped to its own half, so that a glyph reaching past its half never marks the other.
// The ink of both goes into `ink`; true when it grew.
bool DrawGlyphHalves(D3DFont* f, float x, float y, float scale, int half, D3DCOLOR colour, std::string_view text,
                     sorvane::font::TextLayout* layout, std::vector<RECT>& ink) {
  IDirect3DDevice9* device = Device();
  DWORD old_scissor_on = FALSE;
  RECT old_scissor{};
  device->GetRenderState(D3DRS_SCISSORTESTENABLE, &old_scissor_on);
  device->GetScissorRect(&old_scissor);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const DWORD mask_flags = (f->flags & ~0x7u) | 0x300u;
  constexpr LONG kWide = 0x7FFF;
  const RECT upper{0, 0, kWide, half};
  const RECT lower{0, half, kWide, 2 * half};
  device->SetScissorRect(&upper);
  sorvane::font::TextLayout mask_layout, word_layout;
  if (!layout) layout = &word_layout;
  D3DFont::Draw(x, y, nullptr, 0, begin, end, nullptr, f, mask_flags, 0xFFC0C0C0u, scale, scale, &mask_layout);
  device->SetScissorRect(&lower);
  D3DFont::Draw(x, y + static_cast<float>(half), nullptr, 0, begin, end, nullptr, f, f->flags, colour, scale, scale,
                layout);
  device->SetScissorRect(&old_scissor);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, old_scissor_on);
  const bool mask_grew = AddLayoutInk(ink, x, y, mask_layout);
  return AddLayoutInk(ink, x, y, *layout) || mask_grew;
}

// After a reset the windows' text textures come back empty and the back buffer may have a new size:
// each window is laid out again for the current game rectangle and what it showed is drawn again.
void RedrawWindowsAfterReset(int phase, BOOL ok, void*) {
  if (phase != 1 || !ok) return;
  MessageBackend* backend = GetMessageBackend();
  if (!backend) return;
  // Glyphs still waiting for their reveal were laid out for the old size: they show at once, and
  // the enter cursor with them.
  const bool revealing = !AllGlyphsRevealed();
  for (GlyphEntry& g : MessageText().glyphs) {
    auto* font = dynamic_cast<DeviceMessageFont*>(g.font.get());
    if (g.revealTime < 0.0) continue;
    g.revealTime = -1.0;
    if (!font || !font->font()) continue;
    g_logs[g.record & 1].glyphs.push_back(DrawnGlyph{static_cast<float>(g.x), static_cast<float>(g.y), 1.0f,
                                                     CountedRef<D3DFont>::Share(font->font()), g.colour, g.text});
    g.font.reset();
  }
  if (revealing) SetEnterCursorVisible(true);
  const MessageSizes now = CurrentMessageSizes();
  for (int index = 0; index < kPageRecordCount; ++index) {
    PageRecord& r = PageRecords()[index];
    TextTargetLog& log = g_logs[index];
    if (!r.textTexture) {
      log.glyphs.clear();
      continue;
    }
    const double ratio = log.scale > 0.0 ? ScreenScale / log.scale : 1.0;
    const int old_line = MessageSizesFor(log.scale, log.text_size).L;
    std::vector<DrawnGlyph> glyphs = std::move(log.glyphs);
    log.glyphs.clear();

    // The layout, the window picture and the fonts were made for the old size.
    r.ResetLayout();
    if (r.windowX >= 0 || r.windowY >= 0) {
      r.windowX = static_cast<std::int32_t>(r.windowX * ratio);
      r.windowY = static_cast<std::int32_t>(r.windowY * ratio);
    }
    r.fontDesc.lfHeight = r.fontDesc.lfHeight == old_line ? now.L : static_cast<LONG>(r.fontDesc.lfHeight * ratio);
    r.spareFont.reset();
    r.rubyFont.reset();
    MessageFontSetting def = ReadMessageFontSetting();
    def.desc.lfHeight = now.L;
    r.font = backend->MakeFont(def.desc, def.factor, def.quality);

    CurrentPageScope scope(index);
    ScenarioServices().windowFrame->LoadMessageFrame();
    if (!backend->BeginTextTarget(r)) continue;
    const int half = TextHalfHeight(r);
    IDirect3DDevice9* device = Device();
    DWORD old_ref = 0;
    device->GetRenderState(D3DRS_ALPHAREF, &old_ref);
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    log.ink.clear();
    for (DrawnGlyph& g : glyphs) {
      g.x = static_cast<float>(g.x * ratio);
      g.y = static_cast<float>(g.y * ratio);
      g.scale = static_cast<float>(g.scale * ratio);
      if (g.font) DrawGlyphHalves(g.font.get(), g.x, g.y, g.scale, half, g.colour, g.text, nullptr, log.ink);
    }
    device->SetRenderState(D3DRS_ALPHAREF, old_ref);
    log.glyphs = std::move(glyphs);
    CoverRecordInk(r, log.ink);
    backend->EndTextTarget();
    if (index == (CurrentPageRecord & 1)) {
      // Where the text ends and how tall its lines are, in the new pixels.
      MessageTextState& m = MessageText();
      m.glyphEndX = static_cast<std::int32_t>(m.glyphEndX * ratio);
      m.glyphEndY = static_cast<std::int32_t>(m.glyphEndY * ratio);
      for (std::int32_t& advance : m.lineAdvance) advance = static_cast<std::int32_t>(advance * ratio);
    }
  }
}

// Listens to device resets of the current application (again each time, as the application may
// have been made anew).
void WatchDeviceResets() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  app->RemoveDeviceResetListener(RedrawWindowsAfterReset, nullptr);
  app->AddDeviceResetListener(RedrawWindowsAfterReset, nullptr);
}

}  // namespace

int TextHalfHeight(const PageRecord& record) {
  return std::max(1, BackBufferHeight() - std::min(record.textTop, record.nameTop));
}

int DeviceMessageBackend::TextAreaHeight(const PageRecord& record) const { return TextHalfHeight(record); }

std::shared_ptr<MessageFont> DeviceMessageBackend::MakeFont(const LOGFONTA& desc, float factor, int quality) {
  D3DFontDesc d;
  d.logfont = desc;
  d.factor = factor;
  d.flags = static_cast<DWORD>(quality);
  D3DFont* font = nullptr;
  if (FAILED(CreateD3DFont(&font, &d, 0)) || !font) return nullptr;
  return std::make_shared<DeviceMessageFont>(CountedRef<D3DFont>::Adopt(font));
}

bool DeviceMessageBackend::BeginTextTarget(PageRecord& record) {
  IDirect3DDevice9* device = Device();
  if (!device) return false;
  const int index = RecordIndex(record);
  const int H = TextHalfHeight(record);
  const int top = std::min(record.textTop, record.nameTop);
  if (!record.textTexture) {
    const int width = std::max(1, static_cast<int>(GameRect.right - GameRect.left));
    D3DTexture* texture = nullptr;
    HRESULT hr = CreateEmptyTexture(&texture, width, 2 * H, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT);
    if (FAILED(hr) || !texture)
      hr = CreateEmptyTexture(&texture, width, 2 * H, 1, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT);
    if (FAILED(hr) || !texture) return false;
    D3DTextureRef ref = D3DTextureRef::Adopt(texture);
    texture->ColorFill(nullptr, 0xFF000000u);
    const std::string base = index ? "UpperMSG" : "MSG";
    SetD3DObjectName(texture, base.c_str());
    const int plane_width = std::min(BackBufferWidth(), texture->width);
    D3DPlaneRef shadow = CutPlane(texture, 0, plane_width, H, (base + " SHADOW").c_str());
    D3DPlaneRef mask = CutPlane(texture, 0, plane_width, H, (base + " MASK").c_str());
    D3DPlaneRef word = CutPlane(texture, H, plane_width, H, (base + " WORD").c_str());
    if (!shadow || !mask || !word) return false;
    const float left = static_cast<float>(GameRect.left);
    shadow->x = left + 2;
    shadow->y = static_cast<float>(top + 2);
    mask->x = word->x = left;
    mask->y = word->y = static_cast<float>(top);
    for (D3DPlane* p : {shadow.get(), mask.get(), word.get()}) {
      p->color = 0;
      p->changed |= D3DPlane::kChangedPosition | D3DPlane::kChangedColor;
    }
    shadow->src_blend = mask->src_blend = D3DBLEND_ZERO;
    shadow->dest_blend = mask->dest_blend = D3DBLEND_INVSRCCOLOR;
    word->src_blend = word->dest_blend = D3DBLEND_ONE;
    AttachMessagePlaneFade(shadow.get(), kPlaneShadow, index, shadow->x, shadow->y);
    AttachMessagePlaneFade(mask.get(), kPlaneMask, index, mask->x, mask->y);
    AttachMessagePlaneFade(word.get(), kPlaneWord, index, word->x, word->y);
    g_logs[index] = TextTargetLog{ScreenScale, GlobalTextSize, {}, {}};
    WatchDeviceResets();
    record.textTexture = std::move(ref);
    record.shadowPlane = std::move(shadow);
    record.maskPlane = std::move(mask);
    record.wordPlane = std::move(word);
    CoverRecordInk(record, g_logs[index].ink);
  }
  if (!record.textTexture->texture || FAILED(D3D_SetRenderTarget(record.textTexture->texture))) return false;
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  // Glyphs are copied one to one from their pages.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  return true;
}

void DeviceMessageBackend::EndTextTarget() {
  if (Device()) D3D_SetRenderTarget(nullptr);
}

void DeviceMessageBackend::ClearTextTarget(PageRecord& record) {
  TextTargetLog& log = g_logs[RecordIndex(record)];
  log.glyphs.clear();
  const bool had_ink = !log.ink.empty();
  log.ink.clear();
  if (!record.textTexture) return;
  record.textTexture->ColorFill(nullptr, 0xFF000000u);
  if (had_ink) CoverRecordInk(record, log.ink);
}

void DeviceMessageBackend::DrawGlyph(PageRecord& record, int x, int y, MessageFont& font, D3DCOLOR colour,
                                     D3DCOLOR* sink, std::string_view text) {
  auto* device_font = dynamic_cast<DeviceMessageFont*>(&font);
  IDirect3DDevice9* device = Device();
  if (!device || !device_font || !device_font->font() || text.empty()) return;
  D3DFont* f = device_font->font();
  const int H = TextHalfHeight(record);
  DWORD old_ref = 0;
  device->GetRenderState(D3DRS_ALPHAREF, &old_ref);
  device->SetRenderState(D3DRS_ALPHAREF, 1);
  if (sink && *sink != 0) colour = *sink;
  sorvane::font::TextLayout layout;
  TextTargetLog& log = g_logs[RecordIndex(record)];
  const bool grew =
      DrawGlyphHalves(f, static_cast<float>(x), static_cast<float>(y), 1.0f, H, colour, text, &layout, log.ink);
  if (sink) *sink = layout.end_colour ? layout.end_colour : colour;
  device->SetRenderState(D3DRS_ALPHAREF, old_ref);
  if (record.textTexture) {
    log.glyphs.push_back(DrawnGlyph{static_cast<float>(x), static_cast<float>(y), 1.0f, CountedRef<D3DFont>::Share(f),
                                    colour, std::string(text)});
    if (grew) CoverRecordInk(record, log.ink);
  }
}

void UseDeviceMessageBackend() {
  static DeviceMessageBackend backend;
  SetMessageBackend(&backend);
}
