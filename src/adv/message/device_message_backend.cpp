#include "adv/message/device_message_backend.h"

#include <algorithm>
#include <cstring>

#include "adv/message/device_message_font.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/font/font_description.h"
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

}  // namespace

int TextHalfHeight(const PageRecord& record) {
  return std::max(1, BackBufferHeight() - std::min(record.textTop, record.nameTop));
}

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
  const int index = &record == &PageRecords()[1] ? 1 : 0;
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
    record.textTexture = std::move(ref);
    record.shadowPlane = std::move(shadow);
    record.maskPlane = std::move(mask);
    record.wordPlane = std::move(word);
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
  if (record.textTexture) record.textTexture->ColorFill(nullptr, 0xFF000000u);
}

void DeviceMessageBackend::DrawGlyph(PageRecord& record, int x, int y, MessageFont& font, D3DCOLOR colour,
                                     D3DCOLOR* sink, std::string_view text) {
  auto* device_font = dynamic_cast<DeviceMessageFont*>(&font);
  IDirect3DDevice9* device = Device();
  if (!device_font || !device_font->font() || text.empty()) return;
  D3DFont* f = device_font->font();
  const int H = TextHalfHeight(record);
  DWORD old_ref = 0;
  device->GetRenderState(D3DRS_ALPHAREF, &old_ref);
  device->SetRenderState(D3DRS_ALPHAREF, 1);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const DWORD mask_flags = (f->flags & ~0x7u) | 0x300u;
  D3DFont::Draw(static_cast<float>(x), static_cast<float>(y), nullptr, 0, begin, end, nullptr, f, mask_flags,
                0xFFC0C0C0u, 1.0f, 1.0f, nullptr);
  if (sink && *sink != 0) colour = *sink;
  sorvane::font::TextLayout layout;
  D3DFont::Draw(static_cast<float>(x), static_cast<float>(y + H), nullptr, 0, begin, end, nullptr, f, f->flags, colour,
                1.0f, 1.0f, &layout);
  if (sink) *sink = layout.end_colour ? layout.end_colour : colour;
  device->SetRenderState(D3DRS_ALPHAREF, old_ref);
}

void UseDeviceMessageBackend() {
  static DeviceMessageBackend backend;
  SetMessageBackend(&backend);
}
