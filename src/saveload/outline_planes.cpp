/*
 * Keeps rendered text outlines as render-target textures and puts each on the screen as one
 * blended quad. Draw splits the position into whole pixels and a fraction, looks for a plane with
 * the same font, text, colour and fraction, and has Make render one on a miss. Each draw stamps
 * its plane, and those stamps decide which plane gives way when the list is full. The textures
 * live in the default pool, which Direct3D 9 requires to be released before a device reset, so a
 * reset listener empties the list.
 */
#include "saveload/outline_planes.h"

#include <algorithm>
#include <cmath>

#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "device/font/font_renderer.h"
#include "menu2/appearance/draw_param.h"
#include "menu2/scope/draw_state_scope.h"

namespace saveload {

namespace {

using sorvane::graphic::current_device;
using sorvane::graphic::render_state_scope_t;

constexpr std::size_t kMostPlanes = 96;  // a page's texts in every state, and a page more

// Divides the alpha alone, as an integer: FF102030 becomes 55102030 (255 / 3 = 85), and an alpha
// below 3 becomes 0.
D3DCOLOR ThirdAlpha(D3DCOLOR c) { return (((c >> 24) / 3) << 24) | (c & 0x00ffffff); }

}  // namespace

void DrawOutlinePasses(D3DFont* font, const std::string& text, float x, float y, D3DCOLOR outline) {
  const char* b = text.data();
  const char* e = b + text.size();
  const D3DXVECTOR2 far[4] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
  const D3DXVECTOR2 near[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  // The far ring must come first, so that the stronger near ring blends over it.
  D3DFont::Draw(x, y, far, 4, b, e, nullptr, font, font->flags, ThirdAlpha(outline), 1, 1, nullptr);
  D3DFont::Draw(x, y, near, 8, b, e, nullptr, font, font->flags, outline, 1, 1, nullptr);
}

outline_planes_t::outline_planes_t() {
  // The application keeps this object's address, so the destructor has to withdraw it, and a copy
  // would not be registered.
  if (D3DApplication* app = D3DApplication::Instance()) app->AddDeviceResetListener(OnDeviceReset, this);
}

outline_planes_t::~outline_planes_t() {
  if (D3DApplication* app = D3DApplication::Instance()) app->RemoveDeviceResetListener(OnDeviceReset, this);
}

void outline_planes_t::OnDeviceReset(int phase, BOOL, void* user) {
  if (phase == 0) static_cast<outline_planes_t*>(user)->Clear();
}

outline_planes_t::plane_t* outline_planes_t::Make(D3DFont* font, const std::string& text, float fx, float fy,
                                                  D3DCOLOR outline) {
  IDirect3DDevice9* d = current_device();
  if (!d) return nullptr;
  const D3DXVECTOR2 size = font->MeasureString(text);
  // A text 50.3 wide gives 51 + 8 + 1 = 60: a margin on both sides and one pixel more for the
  // fraction the text is shifted by.
  const int width = static_cast<int>(std::ceil(size.x)) + 2 * kOutlineMargin + 1;
  const int height = static_cast<int>(std::ceil(size.y)) + 2 * kOutlineMargin + 1;
  // A text that measures nothing leaves just margins (9 pixels), and no plane is made for it.
  if (width <= 2 * kOutlineMargin + 1 || height <= 2 * kOutlineMargin + 1) return nullptr;
  D3DTexture* made = nullptr;
  if (FAILED(CreateEmptyTexture(&made, static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)) ||
      !made)
    return nullptr;
  // Takes over the one reference from creation, so the failing returns below release the texture
  // too.
  std::shared_ptr<D3DTexture> texture(made, [](D3DTexture* t) { t->Release(); });
  IDirect3DSurface9* surface = texture->texture ? texture->texture->Level(0) : nullptr;
  IDirect3DSurface9* old_target = nullptr;
  if (!surface || FAILED(d->GetRenderTarget(0, &old_target)) || !old_target) return nullptr;
  const auto old_ref = CountedRef<IDirect3DSurface9>::Adopt(old_target);
  // Saved before the target changes, because setting render target 0 resets the viewport to the
  // whole new surface.
  D3DVIEWPORT9 old_viewport{};
  d->GetViewport(&old_viewport);
  bool drawn = SUCCEEDED(d->SetRenderTarget(0, surface));
  if (drawn) {
    const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    d->SetViewport(&whole);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // The passes blend into transparent black as they would onto the screen, the plane keeping
    // premultiplied colour and the rings' joint coverage, so that one "one, 1 - alpha" quad later
    // gives the screen what the passes would.
    render_state_scope_t blend(D3DRS_ALPHABLENDENABLE, TRUE), src(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        dest(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), op(D3DRS_BLENDOP, D3DBLENDOP_ADD),
        separate(D3DRS_SEPARATEALPHABLENDENABLE, TRUE), src_alpha(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE),
        dest_alpha(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA), op_alpha(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD),
        z(D3DRS_ZENABLE, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE), stencil(D3DRS_STENCILENABLE, FALSE),
        scissor(D3DRS_SCISSORTESTENABLE, FALSE), alpha_test(D3DRS_ALPHATESTENABLE, FALSE),
        mask(D3DRS_COLORWRITEENABLE, 0xF);
    // The fraction is kept inside the plane, so the glyphs fall on its pixels as they would on the
    // screen's; the margin of 4 leaves room for the far ring's reach of 2.
    DrawOutlinePasses(font, text, static_cast<float>(kOutlineMargin) + fx, static_cast<float>(kOutlineMargin) + fy,
                      outline);
  }
  // The restoring call stands before the && so that it runs even when nothing was drawn. The
  // viewport follows it, since this call resets the viewport again.
  drawn = SUCCEEDED(d->SetRenderTarget(0, old_target)) && drawn;
  d->SetViewport(&old_viewport);
  if (!drawn) return nullptr;
  // Room is made only once the new plane is drawn, so a failure costs no existing plane. Changing
  // the list can move its elements, so a plane pointer holds only until the next change.
  if (planes_.size() >= kMostPlanes) {
    auto oldest = std::min_element(planes_.begin(), planes_.end(),
                                   [](const plane_t& a, const plane_t& b) { return a.used < b.used; });
    planes_.erase(oldest);
  }
  plane_t& plane = planes_.emplace_back();
  plane.font = font;
  plane.text = text;
  plane.colour = outline;
  plane.fx = fx, plane.fy = fy;
  plane.texture = std::move(texture);
  plane.width = width, plane.height = height;
  return &plane;
}

bool outline_planes_t::Draw(D3DFont* font, const std::string& text, float x, float y, D3DCOLOR outline) {
  IDirect3DDevice9* d = current_device();
  if (!d || !font) return false;
  // Rounds down for negative positions too: 10.25 splits into 10 and 0.25, and -0.25 into -1 and
  // 0.75, so the fraction is never negative.
  const float left = std::floor(x), top = std::floor(y);
  const float fx = x - left, fy = y - top;
  // Half a pixel puts the passes' edges on pixel centres, where which pixel an edge takes depends
  // on rounding that differs between the plane and the screen: such a text is drawn straight.
  if (std::abs(fx - 0.5f) < 1.0f / 64 || std::abs(fy - 0.5f) < 1.0f / 64) return false;
  plane_t* plane = nullptr;
  // The fractions are compared exactly: moving a text by whole pixels can reuse its plane, while a
  // new fraction needs another.
  for (plane_t& p : planes_)
    if (p.font == font && p.colour == outline && p.fx == fx && p.fy == fy && p.text == text) plane = &p;
  if (!plane) plane = Make(font, text, fx, fy, outline);
  if (!plane) return false;
  // A new plane starts with stamp 0 and would be the first to go, so it is stamped as soon as it
  // is found or made.
  plane->used = ++stamp_;
  const D3DTexture& t = *plane->texture;
  const float x0 = left - static_cast<float>(kOutlineMargin), y0 = top - static_cast<float>(kOutlineMargin);
  menu2::SVertex quad[4];
  // Direct3D 9 has pixel centres at whole coordinates, so the half-pixel shift lays one texel on
  // each pixel. The texture's own size divides the plane's: 60 pixels in a texture 64 wide end at
  // 0.9375.
  menu2::SetQuad(quad, x0 - 0.5f, y0 - 0.5f, x0 + static_cast<float>(plane->width) - 0.5f,
                 y0 + static_cast<float>(plane->height) - 0.5f, 0, 0,
                 static_cast<float>(plane->width) / static_cast<float>(std::max(1, t.width)),
                 static_cast<float>(plane->height) / static_cast<float>(std::max(1, t.height)));
  for (auto& vertex : quad) vertex.color = 0xFFFFFFFF;
  menu2::filter_pair_scope_t filters(D3DTEXF_POINT);
  menu2::sampler_state_saver_t mip(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  // The plane's colour is already multiplied by its alpha, so the source factor is one;
  // multiplying again would darken the soft edges.
  render_state_scope_t blend(D3DRS_ALPHABLENDENABLE, TRUE), src(D3DRS_SRCBLEND, D3DBLEND_ONE),
      dest(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), separate(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  sorvane::font::TextDrawScope stage(d);
  menu2::fvf_scope_t fvf(menu2::kTexturedFvf);
  menu2::texture_scope_t bound(plane->texture.get());
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(menu2::SVertex));
  return true;
}

}  // namespace saveload
