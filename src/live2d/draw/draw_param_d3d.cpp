/*
 * Draws textured triangle meshes through Direct3D 9 with an effect, optionally clipped by a mask
 * texture. Device, effect, mask and main target are shared by all instances, while textures,
 * position buffer and vertex declaration belong to each one. setup_draw must run before
 * draw_texture_d3d, since it creates the effect and sets the matrix, samplers and vertex layout
 * that the draws rely on. Each draw then picks target, technique and blending from the current
 * mode, copies its positions into the buffer and issues one indexed call.
 */
#include "live2d/draw/draw_param_d3d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "device/effect/builtin_effects.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/vertex_declaration.h"
#include "platform/d3dx9_math.h"

namespace live2d {
namespace {

// Shared by every model.
IDirect3DDevice9* shared_device = nullptr;
// The mask pointers are stored without taking a reference, so whoever sets them must keep both
// objects alive while they are set here.
IDirect3DSurface9* mask_surface = nullptr;
IDirect3DTexture9* mask_texture = nullptr;
CountedRef<IDirect3DSurface9> main_target;
D3DEffectRef shared_effect;
D3DXHANDLE tech_normal = nullptr;
D3DXHANDLE tech_normal_premultiplied = nullptr;
D3DXHANDLE tech_mask = nullptr;
D3DXHANDLE tech_mask_premultiplied = nullptr;

// A record is five floats, of which only the first three, the 12 position bytes, are copied;
// texture coordinates come from a separate buffer.
constexpr int kFloatsPerRecord = 5;
constexpr int kPositionBytes = 12;
constexpr int kLeastPositionBuffer = 300;

// The effect on first use; false when the device has no "Live2D" program.
bool make_effect() {
  if (shared_effect) return true;
  const BuiltInEffect* program = FindBuiltInEffect("Live2D");
  if (!program) return false;
  shared_effect = D3DEffectRef::Adopt(new D3DEffect("Live2D", *program));
  tech_normal = shared_effect->GetTechniqueByName("techNormal");
  tech_normal_premultiplied = shared_effect->GetTechniqueByName("techNormalPremultiplied");
  tech_mask = shared_effect->GetTechniqueByName("techMask");
  tech_mask_premultiplied = shared_effect->GetTechniqueByName("techMaskPremultiplied");
  return tech_normal && tech_normal_premultiplied && tech_mask && tech_mask_premultiplied;
}

}  // namespace

// The list starts as long as the base class's info list, so generated numbers begin just past it.
DrawParam_D3D::DrawParam_D3D() { textures_.resize(kFirstFreeTextureNo, nullptr); }

DrawParam_D3D::~DrawParam_D3D() {
  release_device_resources();
  release_all_textures();
}

void DrawParam_D3D::set_device(IDirect3DDevice9* device) { shared_device = device; }
IDirect3DDevice9* DrawParam_D3D::device() { return shared_device; }
void DrawParam_D3D::set_mask_surface(IDirect3DSurface9* surface) { mask_surface = surface; }
void DrawParam_D3D::set_mask_texture(IDirect3DTexture9* texture) { mask_texture = texture; }
D3DEffect* DrawParam_D3D::effect() { return shared_effect.get(); }

// Direct3D 9 refuses a reset while references to default-pool resources remain, so the main target
// is let go here. The mask pointers are forgotten too and must be set again afterwards; the device
// pointer stays.
void DrawParam_D3D::device_lost() {
  if (shared_effect) shared_effect->OnLostDevice();
  main_target.reset();
  mask_surface = nullptr;
  mask_texture = nullptr;
}

void DrawParam_D3D::device_reset() {
  if (shared_effect) shared_effect->OnResetDevice();
}

void DrawParam_D3D::release_shared() {
  shared_effect.reset();
  main_target.reset();
  shared_device = nullptr;
  mask_surface = nullptr;
  mask_texture = nullptr;
}

bool DrawParam_D3D::texture_used(int no) const {
  return no >= 0 && no < static_cast<int>(textures_.size()) && textures_[static_cast<std::size_t>(no)];
}

void DrawParam_D3D::clear_texture(int no) {
  if (no < static_cast<int>(textures_.size())) textures_[static_cast<std::size_t>(no)] = nullptr;
}

void DrawParam_D3D::set_texture(int no, IDirect3DTexture9* texture) {
  if (no < 0) return;
  if (no >= static_cast<int>(textures_.size())) textures_.resize(static_cast<std::size_t>(no) + 1, nullptr);
  // Adding the new reference before releasing the old one keeps the texture alive when the same
  // one is set again.
  if (texture) texture->AddRef();
  if (IDirect3DTexture9* old = textures_[static_cast<std::size_t>(no)]) old->Release();
  textures_[static_cast<std::size_t>(no)] = texture;
  // Any colour, alpha or pass set earlier for this number is lost, so adjust the info after
  // setting the texture.
  reset_texture_info(no);
}

void DrawParam_D3D::release_all_textures() {
  for (auto it = textures_.rbegin(); it != textures_.rend(); ++it) {
    if (*it) (*it)->Release();
    *it = nullptr;
  }
}

void DrawParam_D3D::release_device_resources() {
  if (positions_) positions_->Release();
  positions_ = nullptr;
  // A size of zero goes with the null pointer; the next draw then creates a new buffer.
  position_bytes_ = 0;
}

void DrawParam_D3D::setup_draw() {
  IDirect3DDevice9* device = shared_device;
  if (!device) return;
  if (!make_effect()) {
    error_ = kErrorNoEffect;
    return;
  }
  // Remembers the target bound at the first setup after a loss or release, so that draws can
  // return to it after the mask passes. GetRenderTarget already adds a reference, which is adopted
  // here.
  if (!main_target) {
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target))) main_target = CountedRef<IDirect3DSurface9>::Adopt(target);
  }
  D3DXMATRIX world, view, projection;
  // The transforms are read from the device now, so the caller must set them before this call;
  // later changes don't reach the effect until the next setup.
  device->GetTransform(D3DTS_WORLD, &world);
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  const D3DXMATRIX wvp = world * view * projection;
  shared_effect->SetMatrix("worldViewProjection", &wvp);
  // The mask is bound to stage 1, beside the mesh texture on stage 0, and its top-level size is
  // passed to the effect.
  if (mask_texture) {
    device->SetTexture(1, mask_texture);
    D3DSURFACE_DESC desc{};
    mask_texture->GetLevelDesc(0, &desc);
    shared_effect->SetFloat("windowWidth", static_cast<float>(desc.Width));
    shared_effect->SetFloat("windowHeight", static_cast<float>(desc.Height));
  }
  for (DWORD sampler = 0; sampler < 2; ++sampler) {
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    // Overrides the linear filters just set; the default of -1 leaves them linear.
    if (anisotropy >= 1) {
      device->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(anisotropy));
      device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
      device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    }
  }
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
  set_blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
  // Positions come from stream 0 and texture coordinates from stream 1. Made once per instance; a
  // failed creation is tried again at the next setup.
  if (!declaration_) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* made = nullptr;
    if (SUCCEEDED(device->CreateVertexDeclaration(elements, &made)))
      declaration_ = CountedRef<IDirect3DVertexDeclaration9>::Adopt(made);
  }
  if (declaration_) device->SetVertexDeclaration(declaration_);
}

// The separate alpha factors count only because setup_draw enables separate alpha blending.
void DrawParam_D3D::set_blend(DWORD source, DWORD destination, DWORD alpha_source, DWORD alpha_destination) {
  shared_device->SetRenderState(D3DRS_SRCBLEND, source);
  shared_device->SetRenderState(D3DRS_DESTBLEND, destination);
  shared_device->SetRenderState(D3DRS_SRCBLENDALPHA, alpha_source);
  shared_device->SetRenderState(D3DRS_DESTBLENDALPHA, alpha_destination);
}

void DrawParam_D3D::draw_texture_d3d(int texture_no, int index_count, int point_count, const float* records,
                                     float opacity, IDirect3DVertexBuffer9* uv_buffer,
                                     IDirect3DIndexBuffer9* index_buffer, int composition) {
  IDirect3DDevice9* device = shared_device;
  if (!device) {
    error_ = kErrorNoDevice;
    return;
  }
  if (!shared_effect) {
    error_ = kErrorNoEffect;
    return;
  }
  device->SetRenderState(D3DRS_CULLMODE, culling ? D3DCULL_CCW : D3DCULL_NONE);
  // A texture number past the list draws untextured.
  device->SetTexture(0, texture_used(texture_no) ? textures_[static_cast<std::size_t>(texture_no)] : nullptr);
  int draw_mode = mode;
  // Without a complete mask, a masked mesh is still drawn, only unclipped, while the passes that
  // clear or fill the mask are skipped.
  if (draw_mode != kModeNormal && (!mask_texture || !mask_surface)) {
    if (draw_mode != kModeMasked) return;
    draw_mode = kModeNormal;
  }
  D3DXHANDLE technique = nullptr;
  switch (draw_mode) {
    case kModeNormal:
      if (main_target) device->SetRenderTarget(0, main_target);
      technique = premultiplied_alpha ? tech_normal_premultiplied : tech_normal;
      break;
    // Sets no target, so it draws into whatever is bound: after a kModeClearMask call that is the
    // mask surface, until a normal or masked draw restores the main target.
    case kModeIntoMask:
      technique = premultiplied_alpha ? tech_normal_premultiplied : tech_normal;
      break;
    case kModeMasked:
      if (main_target) device->SetRenderTarget(0, main_target);
      technique = premultiplied_alpha ? tech_mask_premultiplied : tech_mask;
      break;
    case kModeClearMask:
      device->SetRenderTarget(0, mask_surface);
      // Clears the mask to transparent black and draws no mesh; the pointer arguments may be
      // unused in this mode.
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
      return;
    default:
      return;
  }
  UINT pass = 0;
  if (draw_mode == kModeIntoMask) {
    set_blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    // Mask drawing ignores the texture's info, the base colour and the opacity.
    const D3DXVECTOR4 white(1, 1, 1, 1);
    shared_effect->SetVector("baseColor", &white);
  } else {
    // For additive and multiplicative drawing, the alpha factors zero and one leave the target's
    // alpha unchanged.
    if (composition == kAdditive) {
      set_blend(D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_ONE);
    } else if (composition == kMultiplicative) {
      set_blend(D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, D3DBLEND_ONE);
    } else {
      set_blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    }
    const TextureInfo default_info;
    const TextureInfo* info = texture_info(texture_no);
    if (!info) info = &default_info;
    // The factors multiply: red 0.5 with base red 0.5 and scale 1 gives 0.25. Only the opacity is
    // clamped, so 1.5 counts as 1.
    const D3DXVECTOR4 color(info->red * base_red * info->color_scale, info->green * base_green * info->color_scale,
                            info->blue * base_blue * info->color_scale,
                            info->alpha_scale * std::clamp(opacity, 0.0f, 1.0f));
    shared_effect->SetVector("baseColor", &color);
    // A pass type outside 0 to 2 falls back to pass 0. The effect receives the complement of the
    // weight, so 0.25 is sent as 0.75.
    pass = info->pass_type >= 0 && info->pass_type <= 2 ? static_cast<UINT>(info->pass_type) : 0;
    if (pass == 2) shared_effect->SetFloat("interpolate", 1 - info->interpolate);
  }
  const int needed = point_count * kPositionBytes;
  if (!positions_ || position_bytes_ < needed) {
    release_device_resources();
    // Room for twice the points avoids a new buffer at every small growth: 40 points need 480
    // bytes and get 960, while 10 points get the minimum of 300.
    const int bytes = std::max(point_count * 2 * kPositionBytes, kLeastPositionBuffer);
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &positions_,
                                          nullptr))) {
      positions_ = nullptr;
      error_ = kErrorVertexBuffer;
      return;
    }
    position_bytes_ = bytes;
  }
  void* locked = nullptr;
  if (FAILED(positions_->Lock(0, 0, &locked, 0)) || !locked) {
    error_ = kErrorVertexLock;
    return;
  }
  auto* to = static_cast<float*>(locked);
  // Packs the positions tightly: point 2 is read from float 10 on and written from float 6 on.
  for (int i = 0; i < point_count; ++i)
    std::memcpy(to + std::ptrdiff_t{3} * i, records + std::ptrdiff_t{kFloatsPerRecord} * i, kPositionBytes);
  positions_->Unlock();
  device->SetStreamSource(0, positions_, 0, kPositionBytes);
  device->SetStreamSource(1, uv_buffer, 0, 8);
  device->SetIndices(index_buffer);
  shared_effect->SetTechnique(technique);
  UINT passes = 0;
  if (FAILED(shared_effect->Begin(&passes, 0))) return;
  if (SUCCEEDED(shared_effect->BeginPass(pass))) {
    // Three indices make a triangle, and the division drops an incomplete last one: 7 indices draw
    // 2.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(point_count), 0,
                                 static_cast<UINT>(index_count / 3));
    shared_effect->EndPass();
  }
  // Begin succeeded, so End must follow even when BeginPass failed.
  shared_effect->End();
}

}  // namespace live2d
