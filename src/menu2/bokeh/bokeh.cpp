// The bokeh backdrop.
#include "menu2/bokeh/bokeh.h"

#include <algorithm>
#include <cmath>

#include "app/shell/screen_geometry.h"
#include "menu2/appearance/draw_param.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

namespace {

using sorvane::graphic::current_device;

// The render texture lives in D3DPOOL_DEFAULT, and a Direct3D 9 device cannot be reset while such
// a resource is held, so it is released here and rebuilt by a later Apply. The user pointer is the
// shared_t that registered itself in its constructor.
void OnDeviceReset(int phase, BOOL, void* user) {
  if (phase != 0) return;
  auto* shared = static_cast<bokeh_t::shared_t*>(user);
  shared->texture.reset();
  shared->rebuild = true;
  shared->needed[0] = shared->needed[1] = 0;
}

// Held weakly so that the bokeh_t handles own the shared state: when the last handle goes, the
// texture and the reset listener go with it.
std::weak_ptr<bokeh_t::shared_t>& SharedInstance() {
  static std::weak_ptr<bokeh_t::shared_t> instance;
  return instance;
}

D3DCOLOR TapColor(float weight, D3DCOLOR rgb) {
  const int a = std::clamp(static_cast<int>(weight * 255.0f), 0, 255);
  return (static_cast<D3DCOLOR>(a) << 24) | (rgb & 0x00FFFFFF);
}

// The taps are made on the first call, with the ScreenScale of that moment, and kept for later
// calls.
const bokeh_tap_t* Taps() {
  static bokeh_tap_t taps[9];
  static const bool made = (MakeBokehTaps(static_cast<float>(ScreenScale), taps), true);
  (void)made;
  return taps;
}

}  // namespace

// Offsets grow with the scale, weights do not. At scale 1 the diagonal taps lie 1.25 pixels out
// with alpha 63, the straight ones 2.5 pixels out with alpha 31, and the centre is opaque with a
// grey of 178.
void MakeBokehTaps(float s, bokeh_tap_t (&taps)[9]) {
  const float a = 1.25f * s, b = 2.5f * s;
  const D3DCOLOR centre =
      0xFF000000 | 0x010101u * static_cast<D3DCOLOR>(std::clamp(static_cast<int>(0.7f * 255.0f), 0, 255));
  taps[0] = {0, 0, centre};
  taps[1] = {-a, -a, TapColor(0.25f, 0xFFFFFF)};
  taps[2] = {a, -a, TapColor(0.25f, 0xFFFFFF)};
  taps[3] = {-a, a, TapColor(0.25f, 0xFFFFFF)};
  taps[4] = {a, a, TapColor(0.25f, 0xFFFFFF)};
  taps[5] = {0, -b, TapColor(0.125f, 0xFFFFFF)};
  taps[6] = {0, b, TapColor(0.125f, 0xFFFFFF)};
  taps[7] = {-b, 0, TapColor(0.125f, 0xFFFFFF)};
  taps[8] = {b, 0, TapColor(0.125f, 0xFFFFFF)};
}

bokeh_t::shared_t::shared_t() {
  if (D3DApplication* app = D3DApplication::Instance()) {
    scissor = (app->raster_caps & D3DPRASTERCAPS_SCISSORTEST) != 0;
    app->AddDeviceResetListener(OnDeviceReset, this);
  }
}

// The removal has to name the same function and pointer as the registration, or the listener would
// be left with a dangling shared_t.
bokeh_t::shared_t::~shared_t() {
  if (D3DApplication* app = D3DApplication::Instance()) app->RemoveDeviceResetListener(OnDeviceReset, this);
}

bokeh_t::bokeh_t() {
  shared_ = SharedInstance().lock();
  if (!shared_) {
    shared_ = std::make_shared<shared_t>();
    SharedInstance() = shared_;
  }
}

// Copies the area, with a margin, from the back buffer into the shared texture and draws it back
// as nine tinted quads. A false result means nothing was drawn; the holder is filled even then.
bool bokeh_t::Apply(std::shared_ptr<bokeh_t>& holder, const RECT& given, float strength) {
  if (!holder) holder = std::make_shared<bokeh_t>();
  shared_t& shared = *holder->shared_;
  IDirect3DDevice9* d = current_device();
  if (!d) return false;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
  // GetBackBuffer adds a reference; back_ref takes it over, so the many early returns below need
  // no release of their own.
  const auto back_ref = CountedRef<IDirect3DSurface9>::Adopt(back);
  const LONG W = static_cast<LONG>(back->Desc().Width), H = static_cast<LONG>(back->Desc().Height);
  const RECT rect{std::clamp<LONG>(given.left, 0, W), std::clamp<LONG>(given.top, 0, H),
                  std::clamp<LONG>(given.right, 0, W), std::clamp<LONG>(given.bottom, 0, H)};
  // The texture is sized by half the area, so a large area is shrunk by the copy. An area less
  // than two pixels wide or high gives a half of 0 and is refused.
  const int hw = (rect.right - rect.left) / 2, hh = (rect.bottom - rect.top) / 2;
  if (hw <= 0 || hh <= 0) return false;

  if (!shared.rebuild && (hw > shared.needed[0] || hh > shared.needed[1])) {
    shared.needed[0] = std::max(shared.needed[0], hw);
    shared.needed[1] = std::max(shared.needed[1], hh);
    if (shared.texture && (shared.texture->width < shared.needed[0] || shared.texture->height < shared.needed[1]))
      shared.rebuild = true;
  }
  if (shared.rebuild) {
    shared.texture.reset();
    shared.rebuild = false;
    shared.needed[0] = hw, shared.needed[1] = hh;
    int side = 512;
    while (side < std::max(hw, hh)) side *= 2;
    // Halves the side after each failed creation, down to 32. An area of 1000 x 600 asks for 500 x
    // 300 and so starts at 512. The copy below fits itself to whatever size was obtained.
    for (; side >= 32; side /= 2) {
      D3DTexture* t = nullptr;
      if (SUCCEEDED(CreateEmptyTexture(&t, static_cast<UINT>(side), static_cast<UINT>(side), 1, D3DUSAGE_RENDERTARGET,
                                       D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)) &&
          t) {
        SetD3DObjectName(t, "Bokeh");
        shared.texture = std::shared_ptr<D3DTexture>(t, [](D3DTexture* x) { x->Release(); });
        break;
      }
    }
    return false;
  }
  if (!shared.texture || !shared.texture->texture) return false;
  IDirect3DSurface9* surface = shared.texture->texture->Level(0);
  if (!surface) return false;
  const LONG TW = shared.texture->width, TH = shared.texture->height;
  const float s = static_cast<float>(ScreenScale);
  const bool scissor = shared.scissor;
  // With clipping the copy reaches past the area, so the blur at its edges takes in real
  // neighbours. Without it the copy is inset instead: at scale 1 by 4 pixels, more than the 2.5 of
  // the farthest tap, which keeps the quads inside the area.
  const LONG m = scissor ? static_cast<LONG>(std::ceil(4.0f * s)) : static_cast<LONG>(std::floor(-4.0f * s));
  const RECT source{std::max<LONG>(rect.left - m, 0), std::max<LONG>(rect.top - m, 0),
                    std::min<LONG>(rect.right + m, W), std::min<LONG>(rect.bottom + m, H)};
  const LONG cw = std::min<LONG>(source.right - source.left, TW), ch = std::min<LONG>(source.bottom - source.top, TH);
  if (cw <= 0 || ch <= 0) return false;
  const RECT dest{0, 0, cw, ch};
  if (FAILED(d->StretchRect(back, &source, surface, &dest, D3DTEXF_LINEAR))) return false;

  const bokeh_tap_t* taps = Taps();
  SVertex quad[4];
  // The half pixel lines texels up with Direct3D 9 pixel centres. The texture coordinates stop at
  // the part that was filled, cw / TW by ch / TH.
  SetQuad(quad, source.left - 0.5f, source.top - 0.5f, source.right - 0.5f, source.bottom - 0.5f, 0, 0,
          static_cast<float>(cw) / TW, static_cast<float>(ch) / TH);
  SVertex vertices[54];
  for (int t = 0; t < 9; ++t) {
    // Strength scales the alpha and leaves the tint alone: at 0.5 the centre goes from 255 to 127
    // and a diagonal tap from 63 to 31.
    const int a = std::clamp(static_cast<int>(static_cast<float>(taps[t].color >> 24) * strength), 0, 255);
    const D3DCOLOR colour = (static_cast<D3DCOLOR>(a) << 24) | (taps[t].color & 0x00FFFFFF);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) {
      SVertex v = quad[order[k]];
      v.x += taps[t].dx, v.y += taps[t].dy, v.color = colour;
      vertices[t * 6 + k] = v;
    }
  }
  {
    filter_pair_scope_t filters(D3DTEXF_LINEAR);
    // Clamping keeps linear filtering at the border from mixing in texels of the opposite side.
    sampler_state_saver_t address_u(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    sampler_state_saver_t address_v(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    render_state_saver_t cull(D3DRS_CULLMODE, D3DCULL_NONE), lighting(D3DRS_LIGHTING, FALSE), z(D3DRS_ZENABLE, FALSE),
        z_write(D3DRS_ZWRITEENABLE, FALSE), z_func(D3DRS_ZFUNC, D3DCMP_ALWAYS), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        dest_blend(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), op(D3DRS_BLENDOP, D3DBLENDOP_ADD),
        blend(D3DRS_ALPHABLENDENABLE, TRUE), alpha_test(D3DRS_ALPHATESTENABLE, FALSE),
        scissor_enable(D3DRS_SCISSORTESTENABLE, scissor ? TRUE : FALSE);
    fvf_scope_t fvf(kTexturedFvf);
    texture_scope_t texture(shared.texture.get());
    if (scissor) {
      RECT saved{};
      const bool read = SUCCEEDED(d->GetScissorRect(&saved));
      // The quads are larger than the area here, so the scissor rectangle cuts them back to it;
      // the previous rectangle is put back if it could be read.
      d->SetScissorRect(&rect);
      d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 18, vertices, sizeof(SVertex));
      if (read) d->SetScissorRect(&saved);
    } else {
      d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 18, vertices, sizeof(SVertex));
    }
  }
  return true;
}

}  // namespace menu2
