/*
 * Draws the 3D field of a frame through Direct3D 9, with its optional water reflection,
 * under-water view, background, shadows and glare. DrawField first has SetUpFieldTargets make or
 * release the textures and effects in the shared FieldRenderState, then saves the device state,
 * runs the passes and puts that state back. The passes go by what the set-up left: a filled
 * texture slot turns its pass on and an empty one skips it, so the set-up must come before the
 * draw. Pass by pass, pass_mask in the shared state marks which view of the field is being drawn.
 * The pure helpers for sizes, glare counts and glare copies hold the arithmetic and touch no
 * device.
 */
#include "field/field_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/texture_settings.h"
#include "field/field_background.h"
#include "field/field_define.h"
#include "field/field_extend.h"
#include "field/field_map.h"
#include "field/field_model_draw.h"
#include "field/material_effect.h"
#include "field/receiver_box.h"
#include "field/shadow_map.h"
#include "field/vector_math.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr std::uint32_t kReflectPass = 0x20;
// The stage number the draw hook gets once at the end of each draw, with pass mask 0 and a null
// map.
constexpr int kStageEnd = 15;
// The path kind of the map meshes' folder, where the sky and background pictures lie.
constexpr int kMapPathKind = 22;

// Flags a device without pixel (vertex) shader 2.0 or without stencil cannot serve.
constexpr std::uint32_t kPixelShaderFlags = 0x20 | 0x100 | 0x800 | 0x4000000 | 0x10000000 | 0x20000000;
// The same flags as above without the last two, which need pixel shaders only.
constexpr std::uint32_t kVertexShaderFlags = 0x20 | 0x100 | 0x800 | 0x4000000;
constexpr std::uint32_t kStencilFlags = 0x2 | 0x4;

using slot_t = FieldRenderState::texture_slot_t;

int Setting(const char* name) { return sorvane::settings::MainSettingValues().GetInt(name); }

// A null texture gives a null pointer, so a null target can be handed on without a test at each
// call.
IDirect3DTexture9* Raw(D3DTexture* t) { return t ? t->texture.get() : nullptr; }

// Takes the slot by reference and empties it as well, because the passes decide what to draw by
// testing whether a slot is filled.
void Release(D3DTexture*& t) {
  if (t) t->Release();
  t = nullptr;
}

// Keeps the target of the slot when it has the size, else makes it anew (in the back buffer's format,
// one level) under its name; false (the slot empty) when it cannot be had.
bool MakeTarget(D3DTexture*& slot, std::int64_t width, std::int64_t height, const char* name) {
  D3DApplication* app = D3DApplication::Instance();
  // This runs at every set-up, so a target whose size still fits must be kept here; otherwise the
  // textures would be made anew each frame.
  if (slot && slot->width == width && slot->height == height && slot->texture) return true;
  // The old target goes before the new one is tried, so every failure below leaves the slot empty
  // and its pass off.
  Release(slot);
  D3DCAPS9 caps{};
  if (!app || !app->device || FAILED(app->device->GetDeviceCaps(&caps))) return false;
  // The sizes are checked in 64 bits, before they are narrowed to UINT. A size of zero is
  // possible: a base of 256 with a divisor of 64 gives the glare 32 / 64 = 0, which is refused
  // here.
  if (width <= 0 || height <= 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) return false;
  D3DTexture* t = nullptr;
  if (FAILED(CreateEmptyTexture(&t, static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_RENDERTARGET,
                                app->back_buffer_format, D3DPOOL_DEFAULT)) ||
      !t)
    return false;
  SetD3DObjectName(t, name);
  slot = t;
  return true;
}

// Loads a picture of the map folder into the slot unless it is there; false on failure.
bool LoadMapPicture(D3DTexture*& slot, const std::string& name) {
  if (slot) return true;
  const std::string path = MakeFilePath(kMapPathKind, "%s", name.c_str());
  D3DTexture* t = nullptr;
  if (path.empty() || FAILED(LoadTexture(path.c_str(), &t)) || !t) return false;
  slot = t;
  return true;
}

// A colour scaled channel by channel (alpha too) by a factor: clamped and rounded.
D3DCOLOR ScaleColour(D3DCOLOR colour, float factor) {
  // Each byte is taken to the range 0 to 1, scaled and put back in its place. With a factor of
  // 0.5, 0xFF804020 becomes 0x80402010.
  D3DCOLOR out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= UnitToByte(static_cast<float>((colour >> shift) & 0xFF) / 255.0f * factor) << shift;
  return out;
}

// The channel means of two colours.
D3DCOLOR MeanColour(D3DCOLOR a, D3DCOLOR b) {
  D3DCOLOR out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // 510 is twice 255, so the sum of two bytes becomes their mean as a fraction: 0xFF and 0x00
    // give 0.5, which rounds to 0x80.
    const float mean = (static_cast<float>((a >> shift) & 0xFF) + static_cast<float>((b >> shift) & 0xFF)) / 510.0f;
    out |= UnitToByte(mean) << shift;
  }
  return out;
}

// Packs the float channels in the order alpha, red, green, blue. Light colours may lie above 1,
// and UnitToByte clamps them so that no channel spills into the next.
D3DCOLOR ValueToColour(const D3DCOLORVALUE& c) {
  return (UnitToByte(c.a) << 24) | (UnitToByte(c.r) << 16) | (UnitToByte(c.g) << 8) | UnitToByte(c.b);
}

// The device states DrawField changes, kept at its start and put back at its end.
class field_state_keeper_t {
 public:
  // Reads everything from the device and from the device layer's copies at once, so it must be
  // built before the draw changes its first state. The application object must have a device.
  explicit field_state_keeper_t(D3DApplication* app) : app_(app), device_(app->device) {
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->GetRenderState(kRenderStates[i], &render_[i]);
    for (DWORD stage = 0; stage < 2; ++stage) {
      for (std::size_t i = 0; i < kSamplerStates.size(); ++i)
        device_->GetSamplerState(stage, kSamplerStates[i], &sampler_[stage][i]);
      for (std::size_t i = 0; i < kStageStates.size(); ++i)
        device_->GetTextureStageState(stage, kStageStates[i], &stage_[stage][i]);
    }
    device_->GetClipPlane(0, clip_plane_.data());
    // GetRenderTarget adds a reference to the surface; target_ takes it over and holds the surface
    // until the destructor has set it again.
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device_->GetRenderTarget(0, &target)) && target)
      target_ = CountedRef<IDirect3DSurface9>::Adopt(target);
    viewport_ = app->viewport;
    world_ = app->world;
    view_ = app->view;
    projection_ = app->projection;
    eye_ = app->eye;
    look_at_ = app->look_at;
    up_ = app->up;
  }
  // The render target goes back before the viewport, because SetRenderTarget resets the viewport
  // to the whole of the new target. In the other order the caller's viewport would be lost.
  ~field_state_keeper_t() {
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->SetRenderState(kRenderStates[i], render_[i]);
    for (DWORD stage = 0; stage < 2; ++stage) {
      for (std::size_t i = 0; i < kSamplerStates.size(); ++i)
        device_->SetSamplerState(stage, kSamplerStates[i], sampler_[stage][i]);
      for (std::size_t i = 0; i < kStageStates.size(); ++i)
        device_->SetTextureStageState(stage, kStageStates[i], stage_[stage][i]);
    }
    device_->SetClipPlane(0, clip_plane_.data());
    if (target_) device_->SetRenderTarget(0, target_.get());
    device_->SetTransform(D3DTS_WORLD, &world_);
    app_->world = world_;
    RestoreCamera();
    D3D_SetViewport(viewport_);
  }
  // A copy would put the states back a second time, at whatever moment it was destroyed.
  field_state_keeper_t(const field_state_keeper_t&) = delete;
  field_state_keeper_t& operator=(const field_state_keeper_t&) = delete;

  // The camera as it was: view and projection with the device layer's copies.
  void RestoreCamera() {
    // Also called in the middle of a draw, when the reflection is done with its mirrored camera.
    // The device transforms and the application's copies are written together, since code that
    // reads one must not find the other still mirrored.
    app_->eye = eye_;
    app_->look_at = look_at_;
    app_->up = up_;
    app_->view = view_;
    app_->projection = projection_;
    device_->SetTransform(D3DTS_VIEW, &view_);
    device_->SetTransform(D3DTS_PROJECTION, &projection_);
    D3D_UpdateScreenMatrices();
  }
  // The unmirrored projection, from which the reflection pass derives its own.
  const D3DXMATRIX& projection() const { return projection_; }

 private:
  // A state that a pass newly changes has to be added here, with the array's size, or its value
  // outlives DrawField and reaches whatever is drawn next.
  static constexpr std::array<D3DRENDERSTATETYPE, 29> kRenderStates = {
      D3DRS_ZENABLE,     D3DRS_ZWRITEENABLE,  D3DRS_ZFUNC,         D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE,
      D3DRS_ALPHAFUNC,   D3DRS_ALPHAREF,      D3DRS_SRCBLEND,      D3DRS_DESTBLEND,        D3DRS_CULLMODE,
      D3DRS_LIGHTING,    D3DRS_AMBIENT,       D3DRS_FOGENABLE,     D3DRS_FOGCOLOR,         D3DRS_SPECULARENABLE,
      D3DRS_SHADEMODE,   D3DRS_STENCILENABLE, D3DRS_STENCILREF,    D3DRS_STENCILMASK,      D3DRS_STENCILWRITEMASK,
      D3DRS_STENCILFUNC, D3DRS_STENCILPASS,   D3DRS_STENCILZFAIL,  D3DRS_STENCILFAIL,      D3DRS_CLIPPLANEENABLE,
      D3DRS_DEPTHBIAS,   D3DRS_DITHERENABLE,  D3DRS_TEXTUREFACTOR, D3DRS_COLORWRITEENABLE,
  };
  static constexpr std::array<D3DSAMPLERSTATETYPE, 5> kSamplerStates = {
      D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MAXANISOTROPY};
  static constexpr std::array<D3DTEXTURESTAGESTATETYPE, 8> kStageStates = {
      D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
      D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};

  D3DApplication* app_;
  IDirect3DDevice9* device_;
  std::array<DWORD, kRenderStates.size()> render_{};
  std::array<std::array<DWORD, kSamplerStates.size()>, 2> sampler_{};
  std::array<std::array<DWORD, kStageStates.size()>, 2> stage_{};
  std::array<float, 4> clip_plane_{};
  CountedRef<IDirect3DSurface9> target_;
  D3DVIEWPORT9 viewport_{};
  D3DXMATRIX world_, view_, projection_;
  D3DXVECTOR3 eye_, look_at_, up_;
};

// One draw of the field: the device, the state, the definition, the map, the rectangle and the
// colours remembered at the start.
class field_draw_t {
 public:
  // Holds a reference to the shared state, so textures and masks are read as they stand at each
  // pass, not as they were at construction.
  field_draw_t(D3DApplication* app, SFieldDefine* define, CFieldMap* map, const RECT& rect)
      : app_(app), device_(app->device), state_(GetFieldRenderState()), define_(define), map_(map), rect_(rect) {}

  void Run(D3DTexture* target, field_state_keeper_t& kept);

 private:
  void Set(D3DRENDERSTATETYPE s, DWORD v) { device_->SetRenderState(s, v); }
  DWORD Get(D3DRENDERSTATETYPE s) const {
    DWORD v = 0;
    device_->GetRenderState(s, &v);
    return v;
  }
  void Address(DWORD u, DWORD v) {
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, u);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, v);
  }
  void Blend(DWORD source, DWORD destination) {
    Set(D3DRS_SRCBLEND, source);
    Set(D3DRS_DESTBLEND, destination);
  }
  DWORD ClearFlags() const {
    // Clear fails as a whole when it is asked for stencil on a depth format that has none, so the
    // stencil flag is added only where the format carries it.
    return D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (depth_format_has_stencil() ? D3DCLEAR_STENCIL : 0);
  }
  // The background colour, or for none the fog colour with fog on, else opaque black.
  D3DCOLOR ClearColour() const {
    // A colour of 0 stands for no colour. A definition that wants black must therefore give it
    // with alpha, as 0xFF000000.
    const D3DCOLOR colour = define_ ? define_->background_color : 0;
    if (colour != 0) return colour;
    return fog_ ? fog_colour_ : 0xFF000000;
  }
  void RenderInto(D3DTexture* t) {
    // The viewport follows the target, since setting the target resets it. The texture must not be
    // null, as its size is read here.
    D3D_SetRenderTarget(Raw(t));
    const D3DVIEWPORT9 full{0, 0, static_cast<DWORD>(t->width), static_cast<DWORD>(t->height), 0.0f, 1.0f};
    D3D_SetViewport(full);
  }
  // Run calls this first: it reads the lighting, ambient, fog and light colours that the later
  // passes use and put back.
  void BaseStates();
  void Reflection(field_state_keeper_t& kept);
  void SkyPlane(const D3DXVECTOR3& axis, float angle);
  void Under();
  void Background();
  void Glare(D3DTexture* target, D3DTexture* scene);

  D3DApplication* app_;
  IDirect3DDevice9* device_;
  FieldRenderState& state_;
  SFieldDefine* define_;
  CFieldMap* map_;
  RECT rect_;
  DWORD lighting_ = 0, ambient_ = 0, fog_ = 0, fog_colour_ = 0;
  // Stays white when lighting is off or light 0 is not enabled.
  D3DCOLOR light_colour_ = 0xFFFFFFFF;
};

void field_draw_t::BaseStates() {
  // The sky plane and the field repeat their textures, so wrapping is the resting state; passes
  // that need another mode set it and return to this one.
  Address(D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  Set(D3DRS_ALPHATESTENABLE, FALSE);
  Set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  Set(D3DRS_ALPHAREF, 0x60);
  Set(D3DRS_ZENABLE, D3DZB_TRUE);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  for (DWORD stage = 0; stage < 2; ++stage) {
    device_->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device_->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
  }
  // Read before any pass touches these four, so they are the caller's values. The passes switch
  // them off at need and restore them from here.
  lighting_ = Get(D3DRS_LIGHTING);
  ambient_ = Get(D3DRS_AMBIENT);
  fog_ = Get(D3DRS_FOGENABLE);
  fog_colour_ = Get(D3DRS_FOGCOLOR);
  BOOL light_on = FALSE;
  D3DLIGHT9 light{};
  device_->GetLightEnable(0, &light_on);
  // Only light 0 counts, and only its diffuse colour, which goes into the tint of the sky plane.
  if (lighting_ && light_on && SUCCEEDED(device_->GetLight(0, &light))) light_colour_ = ValueToColour(light.Diffuse);
}

// Draws the sky picture on a flat quad above the water, for the reflection only. Axis and angle
// lean the quad as the water normal leans from the vertical. It returns before changing any state
// when there is no picture or no definition.
void field_draw_t::SkyPlane(const D3DXVECTOR3& axis, float angle) {
  D3DTexture* sky = state_.textures[FieldRenderState::kSkyPlane];
  if (!sky || !define_) return;
  struct sky_vertex_t {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
  };
  // The scroll follows the model clock, so the sky stands still when the model does. At time 10 a
  // scroll of 0.05 gives an offset of 0.5; with a repeat of 4 the picture then runs from 0.5 to
  // 4.5, which relies on wrapped addressing.
  const double t = map_ && map_->model ? map_->model->time : 0.0;
  const auto u0 = static_cast<float>(define_->sky_scroll_u * t), v0 = static_cast<float>(define_->sky_scroll_v * t);
  const float r = define_->sky_repeat, w = define_->sky_half_width, h = define_->sky_height,
              d = define_->sky_half_depth;
  // The quad is drawn unlit, so its vertex colour carries the scene's light: the mean of ambient
  // and light 0.
  const D3DCOLOR colour = MeanColour(ambient_, light_colour_);
  const std::array<sky_vertex_t, 4> quad{{{-w, h, d, colour, u0, v0},
                                          {w, h, d, colour, r + u0, v0},
                                          {-w, h, -d, colour, u0, r + v0},
                                          {w, h, -d, colour, r + u0, r + v0}}};
  // Culling is off because the camera is mirrored and the quad may show either side. Depth is
  // neither tested nor written, so the field drawn afterwards covers the sky whatever its
  // distance.
  Set(D3DRS_CULLMODE, D3DCULL_NONE);
  Set(D3DRS_LIGHTING, FALSE);
  Set(D3DRS_AMBIENT, 0xFFFFFFFF);
  Set(D3DRS_FOGENABLE, FALSE);
  Set(D3DRS_ZENABLE, D3DZB_FALSE);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  D3DXMATRIX turn, move, world;
  if (angle != 0)
    D3DXMatrixRotationAxis(&turn, &axis, angle);
  else
    D3DXMatrixIdentity(&turn);
  D3DXMatrixTranslation(&move, state_.water_point.x, state_.water_point.y, state_.water_point.z);
  // D3DX matrices apply from left to right: the quad is leaned about its own origin first and then
  // moved to the water point. Swapped, it would swing around the world's origin.
  world = turn * move;
  device_->SetTransform(D3DTS_WORLD, &world);
  app_->world = world;
  constexpr DWORD kSkyFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  D3DTexture::DrawPrimitive(sky, kSkyFVF, quad.data(), sizeof(sky_vertex_t));
  if (fog_) {
    // A veil of the fog's colour over the sky.
    std::array<sky_vertex_t, 4> veil = quad;
    // The fog's own alpha is replaced by 0x80, about one half, so the veil mixes sky and fog
    // colour nearly evenly.
    for (sky_vertex_t& v : veil) v.colour = (fog_colour_ & 0x00FFFFFF) | 0x80000000;
    Set(D3DRS_ALPHABLENDENABLE, TRUE);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    D3DTexture::DrawPrimitive(nullptr, kSkyFVF, veil.data(), sizeof(sky_vertex_t));
    Set(D3DRS_ALPHABLENDENABLE, FALSE);
  }
  Set(D3DRS_ZENABLE, D3DZB_TRUE);
  Set(D3DRS_LIGHTING, lighting_);
  Set(D3DRS_AMBIENT, ambient_);
  Set(D3DRS_FOGENABLE, fog_);
}

// Renders the field as seen in the water: sky first, then the models cut at the water plane, from
// a camera mirrored on that plane. The caller's camera is back in place on return.
void field_draw_t::Reflection(field_state_keeper_t& kept) {
  D3DTexture* reflect = state_.textures[FieldRenderState::kReflect];
  RenderInto(reflect);
  device_->Clear(0, nullptr, ClearFlags(), ClearColour(), 1.0f, 0);

  // The camera mirrored on the water plane.
  const D3DXPLANE& plane = state_.water_plane;
  const D3DXVECTOR3 n = state_.water_normal;
  // Drops a line from the point along the normal to its foot on the plane and goes as far again
  // beyond. With the plane y = 0 and an upright normal, (0, 10, 5) has its foot at (0, 0, 5) and
  // lands on (0, -10, 5). A line parallel to the plane has no foot, and the point stays.
  auto mirror = [&](const D3DXVECTOR3& p) {
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 below = p - n;
    if (!D3DXPlaneIntersectLine(&hit, &plane, &p, &below)) return p;
    return hit * 2.0f - p;
  };
  const D3DXVECTOR3 eye = mirror(app_->eye), at = mirror(app_->look_at);
  const D3DXVECTOR3 vertical(0, 1, 0);
  D3DXVECTOR3 axis(0, 0, 0), up = vertical;
  float angle = 0;
  // Mirroring doubles a lean, so water leaning by 10 degrees turns the up vector by 20. The result
  // is the vertical's mirror image with its sign reversed; the flipped projection below makes up
  // for that sign.
  if (axis_angle_between(&axis, &angle, vertical, n) && angle != 0) {
    D3DXMATRIX turn;
    D3DXMatrixRotationAxis(&turn, &axis, 2 * angle);
    D3DXVec3TransformNormal(&up, &vertical, &turn);
  } else {
    // Without a usable axis the angle must be zero, because SkyPlane is handed both and turns its
    // quad for any other angle.
    angle = 0;
  }
  D3D_SetViewMatrix(eye, at, up);
  D3DXMATRIX projection = kept.projection();
  // Turns the picture over vertically, which together with the reversed up vector gives a true
  // mirror image that lines up with the main view. It also reverses the winding of triangles on
  // the screen.
  projection._22 = -projection._22;
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  app_->projection = projection;
  D3D_UpdateScreenMatrices();

  SkyPlane(axis, angle);

  // The plane is set only after the sky is drawn, so it cuts the models but not the sky. Points on
  // its negative side are dropped.
  device_->SetClipPlane(0, &plane.a);
  Set(D3DRS_CLIPPLANEENABLE, 1);
  state_.pass_mask = kReflectPass;
  DrawFieldModel(map_);
  state_.pass_mask = 0;
  // The under-water and main passes draw with the normal camera, so it has to be back before this
  // method returns, as must the clip plane be off.
  kept.RestoreCamera();
  Set(D3DRS_CLIPPLANEENABLE, 0);
}

// Draws the field once more with the unmirrored camera and the under-water mask. The target starts
// out white, so texels that no model covers stay white.
void field_draw_t::Under() {
  RenderInto(state_.textures[FieldRenderState::kUnder]);
  device_->Clear(0, nullptr, ClearFlags(), 0xFFFFFFFF, 1.0f, 0);
  state_.pass_mask = field_flag::kUnderWater;
  DrawFieldModel(map_);
  state_.pass_mask = 0;
}

// Clears the view and lays the picture behind the field. Without a definition it neither clears
// nor draws. The definition's fade scales the clear colour or the picture's tint.
void field_draw_t::Background() {
  if (!define_) return;
  D3DTexture* image = state_.textures[FieldRenderState::kBackgroundImage];
  const float fade = define_->fade;
  if (!image) {
    // Clear reaches only the current viewport, which Run has set to the field's rectangle, so the
    // rest of the target keeps its content.
    device_->Clear(0, nullptr, ClearFlags(), ScaleColour(ClearColour(), fade), 1.0f, 0);
    return;
  }
  const std::int32_t form = define_->background_form;
  const bool landscape = form == SFieldDefine::kFormLandscape;
  // The landscape form gets its colour cleared as well; the other forms clear depth and stencil
  // only and leave the colour to the picture.
  if (landscape)
    device_->Clear(0, nullptr, ClearFlags(), fade != 1.0f ? ScaleColour(ClearColour(), fade) : ClearColour(), 1.0f, 0);
  else
    device_->Clear(0, nullptr, ClearFlags() & ~D3DCLEAR_TARGET, 0, 1.0f, 0);
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  Set(D3DRS_ALPHATESTENABLE, FALSE);
  Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
  Set(D3DRS_LIGHTING, FALSE);
  Set(D3DRS_FOGENABLE, FALSE);
  // With depth neither tested nor written, the picture lies behind everything the field draws
  // next.
  Set(D3DRS_ZENABLE, D3DZB_FALSE);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  // The landscape is tinted with the clear colour, so its tint falls back to the fog or to black.
  // The other forms take the definition's colour as it is, even 0.
  const D3DCOLOR base = landscape ? ClearColour() : define_->background_color;
  const D3DCOLOR colour = fade != 1.0f ? ScaleColour(base, fade) : base;
  switch (form) {
    case SFieldDefine::kFormPipe:
      Address(D3DTADDRESS_MIRROR, D3DTADDRESS_WRAP);
      DrawBackgroundPipe(rect_, image, colour, *define_);
      break;
    case SFieldDefine::kFormSphere:
      Address(D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
      DrawBackgroundSphere(rect_, image, colour, *define_);
      break;
    case SFieldDefine::kFormLandscape:
      Address(D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR);
      // Only this form is drawn with the caller's fog; for the others it stays off.
      Set(D3DRS_FOGENABLE, fog_);
      DrawBackgroundLandscape(rect_, image, colour, *define_);
      break;
    default: {
      Address(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
      // The scales choose how much of the image is stretched over the rectangle: an image 512 wide
      // with a scale of 0.5 shows its columns 0 to 256. Past the image's edge, clamping repeats
      // the border texels.
      const RECT source{0, 0, static_cast<LONG>(static_cast<float>(image->image_width) * define_->background_scale_u),
                        static_cast<LONG>(static_cast<float>(image->image_height) * define_->background_scale_v)};
      D3DTexture::Draw(image, &rect_, &source, colour);
      break;
    }
  }
  Address(D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
  Set(D3DRS_LIGHTING, lighting_);
  Set(D3DRS_FOGENABLE, fog_);
  Set(D3DRS_ZENABLE, D3DZB_TRUE);
  // Depth writing is turned on outright, since the field drawn next needs it whatever the caller
  // had set.
  Set(D3DRS_ZWRITEENABLE, TRUE);
}

// Brings the finished scene from its own texture to the real target. With a glare texture, a
// shrunken copy of the scene is laid over it in enlarged copies; without one, the scene is copied
// across unchanged.
void field_draw_t::Glare(D3DTexture* target, D3DTexture* scene) {
  D3DTexture* glare = state_.textures[FieldRenderState::kGlare];
  Address(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
  Set(D3DRS_ALPHATESTENABLE, FALSE);
  Set(D3DRS_ALPHABLENDENABLE, FALSE);
  Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
  Set(D3DRS_FOGENABLE, FALSE);
  Set(D3DRS_LIGHTING, FALSE);
  Set(D3DRS_SPECULARENABLE, FALSE);
  Set(D3DRS_ZENABLE, D3DZB_FALSE);
  Set(D3DRS_ZWRITEENABLE, FALSE);
  if (glare) {
    // The shrinking is what softens the glare: stretched back over the rectangle, the small
    // picture shows only broad patches of light.
    RenderInto(glare);
    const RECT whole{0, 0, glare->width, glare->height};
    D3DTexture::Draw(scene, &whole, &rect_, 0xFFFFFFFF);
  }
  // Back to the real target, and then to the rectangle's viewport, because the glare texture's
  // viewport covers only its small size.
  D3D_SetRenderTarget(Raw(target));
  set_viewport_rect(&rect_, 0.0f, 1.0f);
  if (!glare) {
    D3DTexture::Draw(scene, &rect_, &rect_, 0xFFFFFFFF);
  } else {
    const QuadRect glare_source{0, 0, static_cast<float>(glare->width), static_cast<float>(glare->height)};
    // The copies share one grey: they go in as one sum (each copy covers the whole rectangle), and
    // the darkened scene under them goes in the same pass.
    const std::vector<glare_copy_t> copies =
        GlareCopies(rect_, app_->back_buffer_width, app_->back_buffer_height, define_->glare_directions,
                    define_->glare_steps, define_->glare_length, define_->glare_intensity);
    std::vector<QuadRect> rects;
    rects.reserve(copies.size());
    for (const glare_copy_t& copy : copies) rects.push_back(copy.rect);
    // The base colour 0xD9 is 217 of 255, about 85 percent. All copies carry the same colour, so
    // the first one's stands for the rest; with no copies it is 0.
    D3DTexture::DrawCopiesOverBase({scene, 0xFFD9D9D9}, glare, rects.data(), rects.size(),
                                   QuadRect{static_cast<float>(rect_.left), static_cast<float>(rect_.top),
                                            static_cast<float>(rect_.right), static_cast<float>(rect_.bottom)},
                                   &glare_source, copies.empty() ? 0 : copies.front().colour);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    if (define_->glare_reblend > 0)
      D3DTexture::Draw(scene, &rect_, &rect_, (UnitToByte(define_->glare_reblend) << 24) | 0x00FFFFFF);
  }
  Address(D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
}

// The order matters: the reflection and under-water textures are filled before the main pass, and
// the glare needs the finished scene.
void field_draw_t::Run(D3DTexture* target, field_state_keeper_t& kept) {
  D3DTexture* scene = state_.textures[FieldRenderState::kScene];
  BaseStates();
  // Without a map only the background is drawn.
  if (map_ && state_.textures[FieldRenderState::kReflect]) Reflection(kept);
  if (map_ && state_.textures[FieldRenderState::kUnder]) Under();

  // With glare on, the main pass goes into the scene texture, because a target cannot be read as a
  // texture while it is being drawn to; Glare then carries it to the target.
  D3D_SetRenderTarget(Raw(scene ? scene : target));
  set_viewport_rect(&rect_, 0.0f, 1.0f);
  // The screen matrices follow this viewport: the reflection pass left them on its target's, and the
  // sprites the hook draws in the scene are placed through them.
  D3D_UpdateScreenMatrices();
  Background();
  // A mask of 0 marks the main pass.
  state_.pass_mask = 0;
  if (map_) DrawFieldModel(map_);
  if (scene) Glare(target, scene);
  // By now the real target is set again, so what the hook draws at this stage takes no part in the
  // glare. The saved states are not yet restored.
  if (state_.hook) state_.hook(kStageEnd, 0, nullptr);
}

// Says once for each pair of counts that the glare draws fewer copies than its definition asks for.
void TellGlareBound(FieldRenderState& state, const SFieldDefine& define) {
  // The set-up comes here every frame, so the last pair told is remembered to keep the message
  // from repeating. Nothing is said when the glare is off or no count was cut.
  const glare_counts_t given{define.glare_directions, define.glare_steps};
  const glare_counts_t drawn = DrawnGlareCounts(given.directions, given.steps);
  if (!(state.flags & field_flag::kGlare) || (drawn.directions == given.directions && drawn.steps == given.steps) ||
      (state.glare_bound_told.directions == given.directions && state.glare_bound_told.steps == given.steps))
    return;
  state.glare_bound_told = given;
  DebugPrintf(
      "Field: the glare of %d directions and %d steps is drawn with %d directions and %d steps (at most %lld "
      "copies)",
      given.directions, given.steps, drawn.directions, drawn.steps, static_cast<long long>(kMaxGlareCopies));
}

}  // namespace

std::uint32_t UnitToByte(float value) {
  // The half is added in float, so a product just below a half that the sum rounds up to 1 gives 1;
  // NaN is no light.
  if (std::isnan(value)) return 0;
  // Clamping comes before the cast, since callers shift the result into a colour and a value above
  // 255 would run into the next channel. 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// For a 1920 x 1080 screen the shorter side, 1080, takes the base from 256 to 2048. With a divisor
// of 2 and a reflection factor of 1 this gives reflect 512 / 2 = 256, under 1024 / 2 = 512, glare
// 256 / 2 = 128 and shadow 1024.
field_target_sizes_t FieldTargetSizes(UINT screen_width, UINT screen_height, int field_reduce, int reflect_level) {
  field_target_sizes_t s;
  const std::int64_t shorter = std::min(screen_width, screen_height);
  s.base = 256;
  while (s.base < shorter) s.base *= 2;
  // Held at 1 or more, as every size below is divided by it.
  s.reduce = std::max(1, Pow2(field_reduce));
  const std::int64_t factor = Pow2(reflect_level - 1);
  s.reflect = factor * (s.base / 4) / s.reduce;
  s.under = factor * (s.base / 2) / s.reduce;
  s.glare = (s.base / 8) / s.reduce;
  s.shadow = s.base / s.reduce;
  return s;
}

// Keeps directions times steps within kMaxGlareCopies, cutting directions only when they alone
// exceed it and then giving each direction the same number of steps. Were the bound 100, 30
// directions of 8 steps would become 30 of 3, or 90 copies.
glare_counts_t DrawnGlareCounts(int directions, int steps) {
  if (steps <= 0) return {directions, 0};
  // Below two directions there is a single growing series, so only the steps count. The direction
  // count is returned as given, even when zero or negative.
  if (directions < 2) return {directions, static_cast<int>(std::min<std::int64_t>(steps, kMaxGlareCopies))};
  const auto drawn_directions = static_cast<int>(std::min<std::int64_t>(directions, kMaxGlareCopies));
  // At least 1, because the directions have just been held to the same bound.
  const std::int64_t room = kMaxGlareCopies / drawn_directions;
  return {drawn_directions, static_cast<int>(std::min<std::int64_t>(steps, room))};
}

std::vector<glare_copy_t> GlareCopies(const RECT& rect, UINT screen_width, UINT screen_height, int directions,
                                      int steps, float length, float intensity) {
  std::vector<glare_copy_t> copies;
  const glare_counts_t drawn = DrawnGlareCounts(directions, steps);
  if (drawn.steps <= 0) return copies;
  // Each copy's grey is the share the given counts make; a bounded count spreads its fewer copies
  // over the same length and directions.
  const float given_copies = static_cast<float>(steps) * static_cast<float>(directions >= 2 ? directions : 1);
  // The intensity is shared among the copies: 4 directions of 2 steps at intensity 1 give 1/8
  // each, which is byte 32 and the grey 0xFF202020. The multiplication repeats the byte in red,
  // green and blue. The counts were multiplied as floats, so large ones cannot overflow.
  const D3DCOLOR grey = 0xFF000000 + UnitToByte(intensity / given_copies) * 0x010101;
  const auto w = static_cast<float>(screen_width), h = static_cast<float>(screen_height);
  const QuadRect base{static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                      static_cast<float>(rect.bottom)};
  copies.reserve(static_cast<std::size_t>(drawn.steps) * static_cast<std::size_t>(std::max(drawn.directions, 1)));
  if (drawn.directions >= 2) {
    for (int i = 0; i < drawn.directions; ++i) {
      // The half step turns the star off the axes: four directions point to 45, 135, 225 and 315
      // degrees.
      const float theta = (static_cast<float>(i) + 0.5f) * kTwoPi / static_cast<float>(drawn.directions);
      for (int j = 1; j <= drawn.steps; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(drawn.steps);
        const float dx = w * length * t * std::cos(theta), dy = h * length * t * std::sin(theta);
        // Only the sides the direction points to are moved outwards; the opposite ones stay. The
        // copy is stretched rather than shifted and so still covers the whole rectangle.
        QuadRect r = base;
        (dx < 0 ? r.left : r.right) += dx;
        (dy < 0 ? r.top : r.bottom) += dy;
        copies.push_back({r, grey});
      }
    }
    return copies;
  }
  // Fewer than two directions (a negative count too) grow the glare about the centre.
  for (int j = 1; j <= drawn.steps; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(drawn.steps);
    // Half of the growth goes to each side, so at the last step the copy is wider by length times
    // the screen width in all.
    const float dx = w * length * t * 0.5f, dy = h * length * t * 0.5f;
    copies.push_back({{base.left - dx, base.top - dy, base.right + dx, base.bottom + dy}, grey});
  }
  return copies;
}

// Runs at every draw that has a definition, and keeps what still fits. It only clears flags and
// never sets one, so a feature that fails here stays off until its flag is set elsewhere. Device
// limits come first, since the later steps test the flags they clear, and the shadow map comes
// before the material effect, which depends on it.
void SetUpFieldTargets(SFieldDefine* define, CFieldMap* map) {
  D3DApplication* app = D3DApplication::Instance();
  if (!define || !app || !app->device) return;
  FieldRenderState& state = GetFieldRenderState();
  auto& textures = state.textures;

  // 1. The sizes, under the field's reduction while the targets and pictures are made.
  const field_target_sizes_t sizes = FieldTargetSizes(app->back_buffer_width, app->back_buffer_height,
                                                      Setting("FieldReduce"), Setting("ReflectLevel"));
  TextureReduceDivisor = static_cast<int>(sizes.reduce);
  // Compared before the new base is stored; the shadow map below is rebuilt when it differs.
  const bool base_changed = sizes.base != state.base_size;
  state.base_size = sizes.base;

  // 2. What the device cannot do, or the player switched off ("ShaderEnable" is read here, each
  // set-up, so that a changed setting holds from the next frame).
  app->shader_enable = Setting("ShaderEnable") != 0;
  if (!CanUsePixelShader2()) state.flags &= ~kPixelShaderFlags;
  if (!CanUseVertexShader2()) state.flags &= ~kVertexShaderFlags;
  if (!depth_format_has_stencil()) state.flags &= ~kStencilFlags;

  const bool bump = Setting("BumpEnable") != 0;
  const bool reflect_level = Setting("ReflectLevel") != 0;
  // 3. The reflection and its sky plane.
  if (bump && reflect_level && (state.flags & 0x20)) {
    // A missing sky picture costs only the sky plane; the reflection is still made without it.
    if ((state.flags & field_flag::kSkyPlane) && !define->sky_image.empty() &&
        !LoadMapPicture(textures[slot_t::kSkyPlane], define->sky_image))
      state.flags &= ~field_flag::kSkyPlane;
    if (!MakeTarget(textures[slot_t::kReflect], sizes.reflect, sizes.reflect, "REFLECT")) state.flags &= ~0x20u;
  } else {
    // Releasing is what stops the pass, as the draw tests the slots and not the flags.
    Release(textures[slot_t::kSkyPlane]);
    Release(textures[slot_t::kReflect]);
  }
  // 4. The under-water view.
  if (bump && reflect_level && (state.flags & field_flag::kUnderWater)) {
    if (!MakeTarget(textures[slot_t::kUnder], sizes.under, sizes.under, "UNDER"))
      state.flags &= ~field_flag::kUnderWater;
  } else {
    Release(textures[slot_t::kUnder]);
  }
  // 5. The glare.
  if (define->glare_directions == 0 || define->glare_steps == 0) state.flags &= ~field_flag::kGlare;
  // Called after zero counts have cleared the flag, so a glare that is switched off that way is
  // not reported.
  TellGlareBound(state, *define);
  const bool glare_setting = Setting("GlareEnable") != 0;
  if (glare_setting && (state.flags & field_flag::kGlare)) {
    if (!MakeTarget(textures[slot_t::kScene], app->back_buffer_width, app->back_buffer_height, "SCENE") ||
        !MakeTarget(textures[slot_t::kGlare], sizes.glare, sizes.glare, "GLARE"))
      state.flags &= ~field_flag::kGlare;
  }
  // A second test instead of an else, because the block above may just have cleared the flag. If
  // the scene texture was made and the glare texture was not, both go, and the field is drawn
  // straight to the target.
  if (!glare_setting || !(state.flags & field_flag::kGlare)) {
    Release(textures[slot_t::kScene]);
    Release(textures[slot_t::kGlare]);
  }
  // 6. The background picture.
  if ((state.flags & field_flag::kBackground) && !define->background_image.empty() &&
      !LoadMapPicture(textures[slot_t::kBackgroundImage], define->background_image))
    state.flags &= ~field_flag::kBackground;
  // 7. The shadow map.
  constexpr std::uint32_t kShadows = field_flag::kShadowCaster | field_flag::kShadowReceiver;
  if (define->shadow_map_strength == 0) state.flags &= ~kShadows;
  if (Setting("ShadowEnable") && (state.flags & kShadows)) {
    if (!state.shadow_map || base_changed) {
      state.shadow_map.reset();
      // Built aside and moved into the state only when effect and targets are both there, so the
      // draw never meets a half-made shadow map.
      auto shadow = std::make_unique<FieldShadowMap>();
      shadow->effect = LoadEffect("ShadowMap");
      bool made = shadow->effect && sizes.shadow > 0 &&
                  SUCCEEDED(shadow->CreateTargets(static_cast<UINT>(sizes.shadow), static_cast<UINT>(sizes.shadow)));
      if (made) {
        // The receivers' box is summed once, from the map present when the shadow map is made, and
        // not again at later set-ups.
        shadow->receiver_box = ShadowBox{};
        if (map && map->model) SumReceiverBox(map->model, &shadow->receiver_box);
        state.shadow_map = std::move(shadow);
      } else {
        state.flags &= ~kShadows;
      }
    }
    if (state.shadow_map) {
      // Copied at every set-up, so a changed strength or bias takes hold without a rebuild.
      state.shadow_map->strength = define->shadow_map_strength;
      state.shadow_map->bias = define->shadow_map_bias;
    }
  } else {
    state.shadow_map.reset();
  }
  // 8. The material effect.
  if ((bump && (state.flags & 0x100)) || state.shadow_map) {
    // The holder serves both normal mapping and shadows, and it is kept between frames so that the
    // effect is loaded once.
    if (!state.effect_holder) state.effect_holder = std::make_unique<FieldMaterialEffect>();
    if (!state.effect_holder->effect && FAILED(LoadMaterialEffect(state.effect_holder.get(), "NormalMap"))) {
      state.flags &= ~0x100u;
      state.effect_holder.reset();
    }
  } else {
    state.effect_holder.reset();
  }
  // The effect outlives the frame, so it is given the current projection at each set-up.
  if (state.effect_holder) state.effect_holder->effect->SetMatrix("mP", &app->projection);
  // 9. Textures made from here on are made whole again.
  TextureReduceDivisor = 1;
}

// Returns 0 in every case, also when there is no device and nothing is drawn. Without a definition
// the set-up is skipped and the targets of the last one are used as they are.
int DrawField(D3DTexture* target, SFieldDefine* define, const RECT* rect, CFieldMap* map) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return 0;
  // A null map means the first in the list; if the list is empty too, only the background is
  // drawn.
  if (!map && !CFieldMap::List().empty()) map = CFieldMap::List().front();
  if (define) SetUpFieldTargets(define, map);
  // The given rectangle wins, then the whole target texture, then the whole back buffer.
  RECT area{0, 0, static_cast<LONG>(app->back_buffer_width), static_cast<LONG>(app->back_buffer_height)};
  if (rect)
    area = *rect;
  else if (target)
    area = RECT{0, 0, target->width, target->height};
  // Restores the caller's states when it goes out of scope at the return, after the end stage of
  // the hook has run.
  field_state_keeper_t kept(app);
  field_draw_t draw(app, define, map, area);
  draw.Run(target, kept);
  return 0;
}

// Sets up flat drawing over the finished field: blended by source alpha, unlit, without fog, and
// in plain drawing order because depth is neither tested nor written. It has to follow DrawField,
// which puts the caller's states back on leaving. The device must not be null.
void SetTwoDStatesAfterField(IDirect3DDevice9* d) {
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}
