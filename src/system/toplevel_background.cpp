#include "system/toplevel_background.h"

#include <algorithm>
#include <memory>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/d3d_texture.h"
#include "menu2/appearance/draw_param.h"
#include "menu2/scope/draw_state_scope.h"

namespace {

using sorvane::graphic::current_device;

constexpr D3DCOLOR kLayerColour = 0x20FFFFFF;  // alpha 32 of 255

// The picture cannot be taken again after a device reset (the screen it came from is gone): its
// pixels are kept in memory, and the texture layer gives them back to the texture it makes anew.
// A backup serves one reset, so one is taken again once the picture is back.
void KeepOverResets(D3DTexture& texture) {
  if (!texture.HasBackup() && texture.texture && FAILED(texture.Backup()))
    DebugPrintf("System menu BG: the picture could not be kept for a device reset.");
}

// Copies the picture, taken of a screen of `screen` pixels, into the part of the target a quad over
// the whole screen would cover (the viewport, and the scissor rectangle when that is on); false when
// the device cannot copy it.
bool CopyPicture(IDirect3DDevice9* d, D3DTexture& picture, const int (&screen)[2]) {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(d->GetRenderTarget(0, &target)) || !target) return false;
  const auto target_ref = CountedRef<IDirect3DSurface9>::Adopt(target);
  D3DVIEWPORT9 v{};
  d->GetViewport(&v);
  RECT r{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
         static_cast<LONG>(v.Y + v.Height)};
  auto clip = [&r](LONG right, LONG bottom, LONG left = 0, LONG top = 0) {
    r.left = std::max(r.left, left), r.top = std::max(r.top, top);
    r.right = std::min(r.right, right), r.bottom = std::min(r.bottom, bottom);
  };
  clip(screen[0], screen[1]);
  clip(static_cast<LONG>(target->Desc().Width), static_cast<LONG>(target->Desc().Height));
  DWORD scissor_on = FALSE;
  d->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor_on);
  if (scissor_on) {
    RECT s{};
    d->GetScissorRect(&s);
    clip(s.right, s.bottom, s.left, s.top);
  }
  if (r.right <= r.left || r.bottom <= r.top) return true;  // nothing of it shows
  return SUCCEEDED(d->StretchRect(picture.texture->Level(0), &r, target, &r, D3DTEXF_POINT));
}

}  // namespace

namespace {

// Draws the half-size copy five times over the screen, shifted by ±shift pixels, faintly.
void DrawLayers(IDirect3DDevice9* d, const D3DTexture& copy, int width, int height, float shift) {
  const auto tw = static_cast<float>(copy.width), th = static_cast<float>(copy.height);
  const float u = static_cast<float>(width / 2) / tw, v = static_cast<float>(height / 2) / th;
  const float offsets[5][2] = {{0, 0}, {0, shift}, {0, -shift}, {shift, 0}, {-shift, 0}};
  menu2::SVertex vertices[30];
  for (int n = 0; n < 5; ++n) {
    menu2::SVertex quad[4];
    const float x = offsets[n][0], y = offsets[n][1];
    menu2::SetQuad(quad, x, y, static_cast<float>(width) + x, static_cast<float>(height) + y, 0, 0, u, v);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) {
      vertices[n * 6 + k] = quad[order[k]];
      vertices[n * 6 + k].color = kLayerColour;
    }
  }
  menu2::filter_pair_scope_t filters(D3DTEXF_LINEAR);
  sorvane::graphic::render_state_scope_t lighting(D3DRS_LIGHTING, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE),
      z_func(D3DRS_ZFUNC, D3DCMP_ALWAYS), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
      dest_blend(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), blend(D3DRS_ALPHABLENDENABLE, TRUE),
      alpha_test(D3DRS_ALPHATESTENABLE, FALSE), fog(D3DRS_FOGENABLE, FALSE), stencil(D3DRS_STENCILENABLE, FALSE);
  menu2::fvf_scope_t fvf(menu2::kTexturedFvf);
  menu2::texture_scope_t texture(const_cast<D3DTexture*>(&copy));
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 10, vertices, sizeof(menu2::SVertex));
}

std::shared_ptr<D3DTexture> MakeTarget(int width, int height) {
  D3DTexture* t = nullptr;
  if (FAILED(CreateEmptyTexture(&t, static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)) ||
      !t)
    return nullptr;
  SetD3DObjectName(t, "System menu BG");
  std::shared_ptr<D3DTexture> texture(t, [](D3DTexture* x) { x->Release(); });
  if (!texture->texture || !texture->texture->Level(0)) return nullptr;
  return texture;
}

// The layers over black drawn once into a texture of the screen's size, which the menus' frames
// then copy as they stand; null when the device cannot draw into such a texture.
std::shared_ptr<D3DTexture> ComposeLayers(IDirect3DDevice9* d, const D3DTexture& copy, int width, int height,
                                          float shift) {
  std::shared_ptr<D3DTexture> composed = MakeTarget(width, height);
  if (!composed) return nullptr;
  IDirect3DSurface9* old_target = nullptr;
  if (FAILED(d->GetRenderTarget(0, &old_target)) || !old_target) return nullptr;
  const auto old_ref = CountedRef<IDirect3DSurface9>::Adopt(old_target);
  D3DVIEWPORT9 old_viewport{};
  d->GetViewport(&old_viewport);
  bool made = SUCCEEDED(d->SetRenderTarget(0, composed->texture->Level(0)));
  if (made) {
    const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    d->SetViewport(&whole);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    DrawLayers(d, copy, width, height, shift);
  }
  made = SUCCEEDED(d->SetRenderTarget(0, old_target)) && made;
  d->SetViewport(&old_viewport);
  return made ? composed : nullptr;
}

}  // namespace

std::shared_ptr<toplevel_background_t> toplevel_background_t::Capture(double shift) {
  IDirect3DDevice9* d = current_device();
  if (!d) return nullptr;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return nullptr;
  const auto back_ref = CountedRef<IDirect3DSurface9>::Adopt(back);
  const int w = static_cast<int>(back->Desc().Width), h = static_cast<int>(back->Desc().Height);
  if (w < 2 || h < 2) return nullptr;
  std::shared_ptr<D3DTexture> copy = MakeTarget(w / 2, h / 2);
  if (!copy) {
    DebugPrintf("System menu BG: the texture could not be made.");
    return nullptr;
  }
  const RECT dest{0, 0, w / 2, h / 2};
  if (FAILED(d->StretchRect(back, nullptr, copy->texture->Level(0), &dest, D3DTEXF_LINEAR))) return nullptr;
  auto b = std::make_shared<toplevel_background_t>();
  b->screen_[0] = w;
  b->screen_[1] = h;
  b->texture_ = ComposeLayers(d, *copy, w, h, static_cast<float>(shift));
  b->composed_ = b->texture_ != nullptr;
  if (!b->composed_) {
    b->texture_ = std::move(copy);
    b->shift_ = static_cast<float>(shift);
  }
  KeepOverResets(*b->texture_);
  return b;
}

void toplevel_background_t::Draw() const {
  IDirect3DDevice9* d = current_device();
  if (!d || !texture_ || !texture_->texture) return;
  KeepOverResets(*texture_);
  if (!composed_) {
    DrawLayers(d, *texture_, screen_[0], screen_[1], shift_);
    return;
  }
  // The composed picture, texel for texel and opaque: copied, which costs far less than drawing a
  // quad over the whole screen.
  if (CopyPicture(d, *texture_, screen_)) return;
  const auto tw = static_cast<float>(texture_->width), th = static_cast<float>(texture_->height);
  menu2::SVertex quad[4];
  menu2::SetQuad(quad, -0.5f, -0.5f, static_cast<float>(screen_[0]) - 0.5f, static_cast<float>(screen_[1]) - 0.5f, 0, 0,
                 static_cast<float>(screen_[0]) / tw, static_cast<float>(screen_[1]) / th);
  for (auto& vertex : quad) vertex.color = 0xFFFFFFFF;
  menu2::filter_pair_scope_t filters(D3DTEXF_POINT);
  sorvane::graphic::render_state_scope_t lighting(D3DRS_LIGHTING, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE),
      z_func(D3DRS_ZFUNC, D3DCMP_ALWAYS), blend(D3DRS_ALPHABLENDENABLE, FALSE),
      alpha_test(D3DRS_ALPHATESTENABLE, FALSE), fog(D3DRS_FOGENABLE, FALSE), stencil(D3DRS_STENCILENABLE, FALSE);
  menu2::fvf_scope_t fvf(menu2::kTexturedFvf);
  menu2::texture_scope_t texture(texture_.get());
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(menu2::SVertex));
}

void ClearToBlack() {
  if (IDirect3DDevice9* d = current_device())
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
}
