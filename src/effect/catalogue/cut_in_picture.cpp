/*
 * Shows a large picture with a fading trail over the screen and moves it. The constructor loads
 * the picture, fills the trail and queues the sounds; number 10 alone also gets phases and bands
 * from BuildSweep. Update writes trail entry 0 from the timeline, ages the bands and then shifts
 * the trail, so the shift has to come last to pass on the new place. Draw lays the bands down
 * first and the trail over them at one shared depth. The spawn functions at the end unpack their
 * arguments, construct a cut-in and return null.
 */
#include "effect/catalogue/cut_in_picture.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/saturating_cast.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The device's viewport, or the virtual screen without a device.
D3DVIEWPORT9 current_viewport() {
  if (D3DApplication* app = D3DApplication::Instance()) return app->viewport;
  D3DVIEWPORT9 v{};
  v.Width = kVirtualWidth;
  v.Height = kVirtualHeight;
  return v;
}

// The projected depth of a point at the view distance, as the screen quads are drawn at it.
float depth_at_distance(float distance) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return 0.0f;
  const D3DXMATRIX& p = app->projection;
  // The row vector (x, y, distance, 1) times the projection takes z from _33 and _43 and w from
  // _34 and _44. A w of 0 would divide by zero, so it gives depth 0.
  const float w = distance * p._34 + p._44;
  return w != 0.0f ? (distance * p._33 + p._43) / w : 0.0f;
}

D3DXVECTOR3 unit(const D3DXVECTOR3& v) {
  D3DXVECTOR3 out;
  D3DXVec3Normalize(&out, &v);
  return out;
}

// The picture of the path, one reference for the resource list and one for the drawing; null when it
// does not load (the loader logs the missing file).
D3DTexture* load_picture(const std::string& path, EffectResourceList& resources) {
  if (path.empty()) return nullptr;
  const D3DFORMAT format = GetEffectTextureFormat(path.c_str());
  D3DTexture* texture = FindTexture(path.c_str(), true, format);
  if (texture) {
    // A texture already loaded gets a reference added here, while LoadTexture hands one over. Both
    // paths so reach the push_back with one reference, which goes to the list; the AddRef after it
    // is the caller's, released in ~CCutIn.
    texture->AddRef();
  } else if (FAILED(LoadTexture(path.c_str(), &texture, false, format)) || !texture) {
    return nullptr;
  }
  resources.textures.push_back(texture);
  texture->AddRef();
  return texture;
}

// A band of the sweep: a screen plane over the viewport's centre whose picture scrolls up.
struct band_look_t {
  D3DCOLOR colour;
  float rect_right;
  float attack;
  float scroll;
};

}  // namespace

namespace efEffect {

std::string CCutIn::picture_name(int number, int variant) {
  char name[64];
  // Tested before the letter is built, which keeps it within 'a' to 'z'. Number 7 with variant 2
  // gives effect\cutin07c, and with variant -1 effect\cut007.
  if (variant > 25) return {};
  if (variant >= 0) {
    const char letter = static_cast<char>('a' + variant);
    const char* format = number < 100    ? "effect\\cutin%02d%c"
                         : number < 1000 ? "effect\\cutin%03d%c"
                                         : "effect\\cutin%04d%c";
    std::snprintf(name, sizeof name, format, number, letter);
  } else {
    std::snprintf(name, sizeof name, number < 1000 ? "effect\\cut%03d" : "effect\\cut%04d", number);
  }
  return name;
}

// The position and the two floats of scale are read only when no sweep was built, so they must be
// valid for each number but 10. A picture that fails to load does not stop the rest: the cues
// still play, and Draw shows nothing.
CCutIn::CCutIn(int number, int variant, float picture_opacity, const D3DXVECTOR3* position, const float* scale,
               bool mirror, bool play_cut_in_cues)
    : CEffect(8, 0.0, 3),
      name(picture_name(number, variant)),
      interface_scale(static_cast<float>(ScreenScale)),
      opacity(picture_opacity),
      mirrored(mirror) {
  if (name.empty())
    DebugPrintf("effect %d: the cut-in variant %d names no picture (0 to 25 are letters a to z)",
                sorvane::effect::dispatching_id(), variant);
  else
    picture = load_picture(MakeFilePath(18, "%s", name.c_str()), resources);
  if (number == 10) {
    offset_factors[0] = 10.0f;
    offset_factors[1] = 160.0f;
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    BuildSweep(&down, &down);
  }
  // No phases means a standing picture. The whole trail gets one place and scale, so the shifts in
  // Update change nothing.
  if (phase_durations.empty())
    for (unsigned i = 0; i < trail_length; ++i) {
      trail_positions[i] = *position;
      trail_scales[i] = D3DXVECTOR2(scale[0], scale[1]);
    }
  if (play_cut_in_cues) {
    PlayEffectSound("ef70z2", 100, 0.0);
    PlayEffectSound("ef906", 100, 0.9);
    PlayEffectSound("ef907", 100, 0.9);
  } else {
    PlayEffectSound("ef720", 100, 0.0);
  }
}

CCutIn::~CCutIn() {
  if (picture) picture->Release();
}

// Fills the phase and key lists, which run in parallel; first must not be null. On an 800 by 600
// viewport d is 1000 and g 2000, so the direction (0, -1, 0) puts the keys at y = 2000, 40, -40
// and -2000. The fourth phase has no curve: it holds the last key for ten trail intervals, 2/3 s.
// The caller's scale is not used, as the trail is filled with 1.
void CCutIn::BuildSweep(const D3DXVECTOR3* first, const D3DXVECTOR3* last) {
  const D3DVIEWPORT9 vp = current_viewport();
  const auto w = static_cast<float>(vp.Width);
  const auto h = static_cast<float>(vp.Height);
  const float d = std::sqrt(w * w + h * h);
  const float g = 2.0f * d;
  const D3DXVECTOR3 a = unit(*first);
  const D3DXVECTOR3 b = last ? unit(*last) : a;
  phase_durations = {4.0 / 15.0, 0.6, 4.0 / 15.0, trail_length * trail_interval};
  phase_curves = {ease_sqrt, ease_linear, ease_square, nullptr};
  key_positions = {-g * a, -40.0f * a, 40.0f * a, g * b};
  key_flashes = {0.0f, 0.0f, 0.0f, 1.0f};
  for (unsigned i = 0; i < trail_length; ++i) {
    trail_positions[i] = key_positions[0];
    trail_scales[i] = D3DXVECTOR2(1.0f, 1.0f);
  }
  const double band_life = 4.0 / 15.0 + 0.6 + 4.0 / 15.0;
  const D3DXVECTOR3 centre(static_cast<float>(vp.X) + w / 2.0f, static_cast<float>(vp.Y) + h / 2.0f, plane_distance);
  // Taken from the way out, not the way in. For an upward sweep it is -90 degrees, so the bands
  // are turned by 0 and the flare by 90.
  const float heading = std::atan2(b.y, b.x);
  constexpr band_look_t kBands[2] = {{0xC8FFFFFFu, 2.0f, 0.25f, 1.0f}, {0x64FFFFFFu, 1.5f, 0.5f, 1.5f}};
  for (unsigned i = 0; i < 2; ++i) {
    planes[i].reset();
    BillboardDesc desc = square(centre, 0.6f * d, kBands[i].colour, heading + kPi / 2.0f);
    desc.rect = BillboardRect{0.0f, 0.0f, kBands[i].rect_right, 1.0f};
    auto* band = new (std::nothrow) C2DPlane(band_life, desc, 5);
    if (!band) continue;
    D3DTexture* texture = nullptr;
    if (LoadEffectTexture(&texture, "cutin")) {
      band->SetTexture(texture);
      texture->Release();
    }
    alpha_fade(band, kBands[i].attack, 0.75f);
    // The second and fourth values are equal, so both edges of the rect move together and the
    // picture scrolls without stretching.
    const float scroll[4] = {0.0f, kBands[i].scroll, 0.0f, kBands[i].scroll};
    band->SetTrack(kTrackRect, tween_vec4_offset, ease_square, scroll, 4);
    if (i == 1) band->age = 0.1;
    planes[i].reset(band);
  }
  if (make_band) {
    const D3DCOLOR white = with_alpha(PackColor(tint), 0x80u);
    BillboardDesc desc = square(D3DXVECTOR3(centre.x, centre.y, 0.0f), 0.6f * d, white, heading + kPi);
    desc.rect = BillboardRect{0.1f, 0.6f, 0.4f, 1.4f};
    // The flare is not kept in planes, so update_bands and Draw do not handle it; finish takes it
    // over.
    if (auto* flare = new (std::nothrow) C2DPlane(band_life, desc, 5)) {
      alpha_fade(flare, 0.25f, 0.75f);
      finish(flare, "effect06");
    }
  }
}

// Finds the phase that time falls in and writes trail entry 0 and flash. At 0.5 s the first phase
// (4/15 s) is over, so m = (0.5 - 0.267) / 0.6 = 0.389 and the picture is at -40 + 80 · 0.389,
// about -8.9 along the first direction.
void CCutIn::run_timeline() {
  double start = 0.0;
  for (std::size_t i = 0; i < phase_durations.size(); ++i) {
    const double end = start + phase_durations[i];
    if (!phase_curves[i]) {
      if (time >= end) return;
      trail_positions[0] = key_positions[i];
      flash = key_flashes[i];
      return;
    }
    if (end > time && i + 1 < key_positions.size()) {
      const double m = (time - start) / phase_durations[i];
      trail_positions[0] = key_positions[i] + (key_positions[i + 1] - key_positions[i]) * phase_curves[i](m);
      // The flash follows m itself, not the curve. It climbs from 0 to 1 over the third phase and
      // passes 0.5 at 1.0 s, where entry_alpha begins to fade the trail.
      flash = key_flashes[i] + (key_flashes[i + 1] - key_flashes[i]) * static_cast<float>(m);
      return;
    }
    start = end;
  }
}

void CCutIn::update_bands(double dt) {
  for (auto& band : planes) {
    if (!band) continue;
    band->age += dt;
    if (band->age >= 0.0 && !band->Update(dt)) band.reset();
  }
}

bool CCutIn::Update(double dt) {
  if (!phase_durations.empty()) {
    double total = 0.0;
    for (std::size_t i = 0; i < phase_durations.size(); ++i) {
      // Only a phase without a curve ends the effect, so a standing picture keeps returning true.
      if (!phase_curves[i] && time >= total + phase_durations[i]) return false;
      total += phase_durations[i];
    }
    run_timeline();
  }
  update_bands(dt);
  const std::uint32_t shifts = CountEffectTicks(trail_interval, time, dt);
  for (std::uint32_t n = 0; n < shifts && n < trail_length; ++n)
    for (unsigned k = trail_length - 1; k >= 1; --k) {
      // Copies from the oldest entry down; the other way round, entry 0 would spread over the
      // whole trail. trail_length must not exceed 16, the size of the arrays.
      trail_positions[k] = trail_positions[k - 1];
      trail_scales[k] = trail_scales[k - 1];
    }
  return true;
}

float CCutIn::entry_alpha(unsigned i) const {
  const float v = static_cast<float>(trail_length - i) / static_cast<float>(trail_length);
  const float k = flash < 0.5f ? 1.0f : 2.0f - 2.0f * flash;
  const float alpha = k * opacity * v;
  return i == 0 ? alpha : alpha * 0.4f;
}

QuadRect CCutIn::entry_rect(unsigned i) const {
  const float image_w = picture ? static_cast<float>(picture->image_width) : 0.0f;
  const float image_h = picture && picture->image_height > 0 ? static_cast<float>(picture->image_height) : 1.0f;
  const float aspect = image_w / image_h;
  const float hx = trail_scales[i].x * picture_scale[0] * interface_scale;
  const float hy = trail_scales[i].y * picture_scale[1] * interface_scale;
  // At scale 1 the picture is 1024 pixels high whatever its image size, and the width follows the
  // aspect: a 1024 by 512 image is drawn 2048 wide.
  const float half_w = hx * 512.0f * aspect;
  const float half_h = hy * 512.0f;
  const D3DXVECTOR3& c = trail_positions[i];
  const D3DVIEWPORT9 vp = current_viewport();
  const EffectView& view = effect_view();
  const float dx = std::trunc(hx * offset_factors[0] + view.half_width + static_cast<float>(vp.X));
  const float dy = std::trunc(hy * offset_factors[1] + view.half_height + static_cast<float>(vp.Y));
  return QuadRect{std::trunc(c.x - half_w) + dx, std::trunc(c.y - half_h) + dy, std::trunc(c.x + half_w) + dx,
                  std::trunc(c.y + half_h) + dy};
}

void CCutIn::draw_picture() const {
  const auto image_w = static_cast<float>(picture->image_width);
  const auto image_h = static_cast<float>(picture->image_height);
  // A mirrored picture samples its image from right to left into the same rectangle.
  const QuadRect source = mirrored ? QuadRect{image_w, 0.0f, 0.0f, image_h} : QuadRect{0.0f, 0.0f, image_w, image_h};
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  // Counts down from the oldest entry, so the head is drawn last and lies on top.
  for (unsigned n = trail_length; n-- > 0;) {
    const QuadRect rect = entry_rect(n);
    const float v = static_cast<float>(trail_length - n) / static_cast<float>(trail_length);
    float rgba[4];
    for (int c = 0; c < 3; ++c) rgba[c] = tint[c] + (1.0f - tint[c]) * v;
    const auto alpha = static_cast<std::uint32_t>(saturating_cast<int>(entry_alpha(n) * 255.0f)) & 0xFFu;
    rgba[3] = 0.0f;
    D3DTexture::DrawQuad(picture, &rect, &source, with_alpha(PackColor(rgba), alpha));
    // A second pass over the same rectangle adds light that grows with the flash. The states are
    // restored inside the loop, because the next entry's first pass needs the normal blending
    // again.
    if (flash > 0.0f && device) {
      D3DTextureStageStateGuard op;
      D3DRenderStateGuard dest;
      op.Set(D3DTSS_COLOROP, D3DTOP_MODULATE4X);
      dest.Set(D3DRS_DESTBLEND, D3DBLEND_ONE);
      const auto grey = static_cast<std::uint32_t>(saturating_cast<int>(flash * 255.0f)) & 0xFFu;
      D3DTexture::DrawQuad(picture, &rect, &source, (alpha << 24) | grey * 0x010101u);
      dest.Restore();
      op.Restore();
    }
  }
}

bool CCutIn::Draw() {
  // Without a picture the bands are not drawn either, though Update goes on ageing them.
  if (opacity == 0.0f || !picture) return true;
  const float saved_depth = QuadDepth;
  const float depth = depth_at_distance(plane_distance);
  QuadDepth = depth;
  screen_overlay_states_t overlay;
  overlay.Set();
  for (const auto& band : planes) {
    if (!band || band->age < 0.0) continue;
    D3DSamplerStateGuard wrap_u, wrap_v;
    D3DRenderStateGuard additive;
    wrap_u.Set(D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    wrap_v.Set(D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    additive.Set(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // BuildSweep stored the view distance in z; the band is drawn at the projected depth instead,
    // the same one the picture gets through QuadDepth.
    band->current.position.z = depth;
    band->DrawSingle();
    additive.Restore();
    wrap_v.Restore();
    wrap_u.Restore();
  }
  draw_picture();
  overlay.Restore();
  QuadDepth = saved_depth;
  return true;
}

}  // namespace efEffect

namespace {

constexpr float kUnitScale[2] = {1.0f, 1.0f};
const D3DXVECTOR3 screen_centre(0.0f, 0.0f, 0.0f);

// A cut-in made to run through the system pause.
void paused_cut_in(int number, int variant, float scale, bool mirrored, bool cues) {
  if (!sorvane::effect::catalogue::finite_request(screen_centre, scale)) return;
  const float pair[2] = {scale, scale};
  // The flag is global, so it is raised only round the construction and then put back to its
  // former value, also when the allocation fails.
  const bool saved = g_effectMask2Flag;
  g_effectMask2Flag = true;
  new (std::nothrow) efEffect::CCutIn(number, variant, 1.0f, &screen_centre, pair, mirrored, cues);
  g_effectMask2Flag = saved;
}

// The word holds the bits of a float, not an integer: 0x41200000 is 10.0f and gives 10. Values
// outside the int range saturate.
int word_number(int word) { return saturating_cast<int>(std::bit_cast<float>(word)); }

}  // namespace

CEffect* SpawnEffect555() {
  new (std::nothrow) efEffect::CCutIn(10, -1, 1.0f, &screen_centre, kUnitScale, false, false);
  return nullptr;
}

CEffect* SpawnEffect556() {
  new (std::nothrow) efEffect::CCutIn(20, -1, 1.0f, &screen_centre, kUnitScale, false, false);
  return nullptr;
}

// The reverse of word_number: the float carries the bits of an integer, so they are taken as they
// are and not converted.
CEffect* SpawnEffect557(float value) {
  new (std::nothrow)
      efEffect::CCutIn(std::bit_cast<std::int32_t>(value), -1, 1.0f, &screen_centre, kUnitScale, false, false);
  return nullptr;
}

// A flag of -1.0f picks the name without a letter, and a negative facing mirrors the picture.
CEffect* SpawnEffect406(int value, int flag, float scale, float facing, int cut_in_cues) {
  paused_cut_in(word_number(value), word_number(flag), scale, facing < 0.0f, cut_in_cues != 0);
  return nullptr;
}

CEffect* SpawnEffect652(int value, float scale, float facing) {
  paused_cut_in(word_number(value), 0, scale, facing < 0.0f, false);
  return nullptr;
}
