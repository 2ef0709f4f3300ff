#include "system/toplevel_background.h"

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

struct background_t {
  std::shared_ptr<D3DTexture> texture;
  int screen[2] = {0, 0};
};

background_t& background() {
  static background_t b;
  return b;
}

// A render-target texture does not outlive a device reset: the copy is dropped before it, and the
// menus stand over black from then on.
void on_device_reset(int phase, BOOL, void*) {
  if (phase == 0) background().texture.reset();
}

}  // namespace

bool CaptureToplevelBackground() {
  background_t& b = background();
  b.texture.reset();
  static bool listening = false;
  if (D3DApplication* app = D3DApplication::Instance(); app && !listening) {
    app->AddDeviceResetListener(on_device_reset, nullptr);
    listening = true;
  }
  IDirect3DDevice9* d = current_device();
  if (!d) return false;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
  const auto back_ref = CountedRef<IDirect3DSurface9>::Adopt(back);
  const int w = static_cast<int>(back->Desc().Width), h = static_cast<int>(back->Desc().Height);
  if (w < 2 || h < 2) return false;
  D3DTexture* t = nullptr;
  if (FAILED(CreateEmptyTexture(&t, static_cast<UINT>(w / 2), static_cast<UINT>(h / 2), 1, D3DUSAGE_RENDERTARGET,
                                D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)) ||
      !t) {
    DebugPrintf("System menu BG: the texture could not be made.");
    return false;
  }
  SetD3DObjectName(t, "System menu BG");
  std::shared_ptr<D3DTexture> texture(t, [](D3DTexture* x) { x->Release(); });
  IDirect3DSurface9* surface = texture->texture ? texture->texture->Level(0) : nullptr;
  if (!surface) return false;
  const RECT dest{0, 0, w / 2, h / 2};
  if (FAILED(d->StretchRect(back, nullptr, surface, &dest, D3DTEXF_LINEAR))) return false;
  b.texture = std::move(texture);
  b.screen[0] = w;
  b.screen[1] = h;
  return true;
}

void DrawToplevelBackground(double shift) {
  background_t& b = background();
  IDirect3DDevice9* d = current_device();
  if (!d || !b.texture) return;
  const auto tw = static_cast<float>(b.texture->width), th = static_cast<float>(b.texture->height);
  const float u = static_cast<float>(b.screen[0] / 2) / tw, v = static_cast<float>(b.screen[1] / 2) / th;
  const auto sd = static_cast<float>(shift);
  const float offsets[5][2] = {{0, 0}, {0, sd}, {0, -sd}, {sd, 0}, {-sd, 0}};
  menu2::SVertex vertices[30];
  for (int n = 0; n < 5; ++n) {
    menu2::SVertex quad[4];
    const float x = offsets[n][0], y = offsets[n][1];
    menu2::SetQuad(quad, x, y, static_cast<float>(b.screen[0]) + x, static_cast<float>(b.screen[1]) + y, 0, 0, u, v);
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
  menu2::texture_scope_t texture(b.texture.get());
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 10, vertices, sizeof(menu2::SVertex));
}

void ReleaseToplevelBackground() { background().texture.reset(); }

void ClearToBlack() {
  if (IDirect3DDevice9* d = current_device())
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
}
