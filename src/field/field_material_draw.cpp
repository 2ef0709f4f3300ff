#include "field/field_material_draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"
#include "device/effect/d3d_effect.h"
#include "device/mesh/d3dx_mesh_geometry.h"
#include "device/mesh/vertex_element.h"
#include "device/texture/texture_settings.h"
#include "field/field_map.h"
#include "field/field_material.h"
#include "field/focus_body.h"
#include "field/material_effect.h"
#include "field/model_batches.h"
#include "field/shadow_map.h"

namespace {

namespace flag = material_flag;

constexpr std::uint32_t kReflectPass = 0x20;
constexpr std::uint32_t kUnderPass = field_flag::kUnderWater;
constexpr std::uint32_t kCasterPass = field_flag::kShadowCaster;
constexpr std::uint32_t kReceiverPass = field_flag::kShadowReceiver;
constexpr double kPi = 3.14159265358979323846;

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  DWORD value = 0;
  device->GetRenderState(state, &value);
  return value;
}

SFieldMaterialExtend* Extend(SModelSubset* s) { return dynamic_cast<SFieldMaterialExtend*>(s->extend.get()); }

int Setting(const char* name) { return sorvane::settings::MainSettingValues().GetInt(name); }

D3DTexture* MaterialTexture(const D3DMesh* c, const SModelSubset& s) {
  const auto i = static_cast<std::size_t>(s.material);
  return i < c->textures.size() ? c->textures[i] : nullptr;
}

IDirect3DTexture9* Raw(D3DTexture* t) { return t ? t->texture.get() : nullptr; }

void SetStageTexture(DWORD stage, D3DTexture* t) { D3D_SetTexture(stage, Raw(t)); }

// The second-layer texture the preparation put into the container's slot of the material.
D3DTexture* SecondTexture(const D3DMesh* c, const SModelSubset& s) {
  if (!c->material_slots || s.material < 0 || static_cast<DWORD>(s.material) >= c->NumMaterials) return nullptr;
  return static_cast<D3DTexture*>(c->material_slots[s.material]);
}

void DrawSubsetMesh(D3DObject* object, D3DMesh* c, const SModelSubset& s) {
  // A subset merged across the floor's models draws the merged mesh.
  ID3DXMesh* mesh = sorvane::field::MergedSubsetMesh();
  if (!mesh) mesh = object ? object->DrawingMesh(c) : c->Mesh();
  if (mesh) mesh->DrawSubset(static_cast<DWORD>(s.material));
}

// Walks the listed vertices' element of that usage in the mesh the container draws (the object's
// skinned copy of a skinned container) and in the container's own mesh: every skinning makes the
// copy again from the container's mesh, so a value written only into the copy would last until
// the next frame. E_FAIL without such an element.
template <class Write>
HRESULT WriteSubsetElement(D3DObject* object, D3DMesh* c, const std::vector<std::uint16_t>& vertices, BYTE usage,
                           Write&& write) {
  ID3DXMesh* own = c ? c->Mesh() : nullptr;
  if (!own) return E_FAIL;
  ID3DXMesh* drawn = object ? object->DrawingMesh(c) : own;
  for (ID3DXMesh* mesh : {drawn, own}) {
    if (!mesh) return E_FAIL;
    const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), usage, 0);
    if (!e) return E_FAIL;
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &data)) || !data) return E_FAIL;
    const DWORD stride = mesh->GetNumBytesPerVertex();
    for (std::uint16_t v : vertices) {
      if (v >= mesh->GetNumVertices()) continue;
      write(static_cast<std::uint8_t*>(data) + static_cast<std::size_t>(v) * stride + e->Offset, e->Type);
    }
    mesh->UnlockVertexBuffer();
    if (drawn == own) break;
  }
  return D3D_OK;
}

// The "@trace" turn toward the camera: about the vertical (0x40000), about the sideways axis
// (0x20000), or both, yaw first. False when the flags ask for no turn or the sight has no length.
bool TraceRotation(std::uint32_t flags, D3DXMATRIX* out) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !(flags & (flag::kTrace1 | flag::kTrace2))) return false;
  const D3DXVECTOR3 d = app->look_at - app->eye;
  const float length = D3DXVec3Length(&d);
  if (!(length > 0)) return false;
  D3DXQUATERNION yaw, pitch, turn;
  D3DXQuaternionIdentity(&yaw);
  D3DXQuaternionIdentity(&pitch);
  if (flags & flag::kTrace2) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQuaternionRotationAxis(&yaw, &up, std::atan2(d.x, d.z));
  }
  if (flags & flag::kTrace1) {
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &app->up, &d);
    if (D3DXVec3LengthSq(&axis) > 0)
      D3DXQuaternionRotationAxis(&pitch, &axis,
                                 std::acos(std::clamp(-d.y / length, -1.0f, 1.0f)) - static_cast<float>(kPi / 2));
  }
  D3DXQuaternionMultiply(&turn, &yaw, &pitch);
  D3DXMatrixRotationQuaternion(out, &turn);
  return true;
}

// What DrawFieldMaterial changed and puts back.
class material_draw_t {
 public:
  explicit material_draw_t(IDirect3DDevice9* device) : device_(device) {
    fog_ = RenderState(device, D3DRS_FOGENABLE);
    lighting_ = RenderState(device, D3DRS_LIGHTING);
  }
  ~material_draw_t() {
    for (int stage = 0; stage < scroll_stages_; ++stage)
      device_->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    if (biased_) device_->SetRenderState(D3DRS_DEPTHBIAS, 0);
    if (turned_) {
      device_->SetTransform(D3DTS_WORLD, &kept_world_);
      if (D3DApplication* app = D3DApplication::Instance()) app->world = kept_world_;
    }
    device_->SetRenderState(D3DRS_FOGENABLE, fog_);
    device_->SetRenderState(D3DRS_LIGHTING, lighting_);
    FieldMaterialEffect* holder = GetFieldRenderState().effect_holder.get();
    if (holder && holder->effect && D3DEffect::Current() == holder->effect.get()) EndMaterialTechnique(holder);
  }
  material_draw_t(const material_draw_t&) = delete;
  material_draw_t& operator=(const material_draw_t&) = delete;

  void Bias(float zbias) {
    device_->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(FieldDepthBias(zbias)));
    biased_ = true;
  }
  void Turn(const D3DXMATRIX& rotation) {
    device_->GetTransform(D3DTS_WORLD, &kept_world_);
    const D3DXMATRIX world = rotation * kept_world_;
    device_->SetTransform(D3DTS_WORLD, &world);
    if (D3DApplication* app = D3DApplication::Instance()) app->world = world;
    turned_ = true;
  }
  void Scrolled(int stages) { scroll_stages_ = stages; }
  DWORD fog() const { return fog_; }
  DWORD lighting() const { return lighting_; }

 private:
  IDirect3DDevice9* device_;
  DWORD fog_ = 0, lighting_ = 0;
  bool biased_ = false, turned_ = false;
  int scroll_stages_ = 0;
  D3DXMATRIX kept_world_;
};

// Loads the normal map of a "@normalmap" subset at the field's reduction; a failure clears the flag.
void LoadNormalMap(CModel* model, D3DMesh* c, SModelSubset* s, SFieldMaterialExtend* ext) {
  if (ext->normal_texture) return;
  TextureReduceDivisor = std::max(1, Pow2(Setting("FieldReduce")));
  D3DTexture* t = nullptr;
  const HRESULT hr =
      ext->normal_map.name.empty()
          ? E_FAIL
          : LoadTexture(
                FieldTexturePath(*model->object, *c, static_cast<DWORD>(s->material), ext->normal_map.name).c_str(),
                &t);
  TextureReduceDivisor = 1;
  if (SUCCEEDED(hr) && t)
    ext->normal_texture = D3DTextureRef::Adopt(t);
  else
    s->flags &= ~flag::kNormalMap;
}

// The technique of a normal-mapped subset.
int NormalMapTechnique(const SModelSubset& s, bool reflect, bool cube, bool under, float height_scale) {
  if (s.flags & flag::kWater) {
    if (under && (reflect || cube)) return 7;
    return under ? 6 : 5;
  }
  if (reflect || cube) return 4;
  return height_scale != 0 ? 3 : 2;
}

}  // namespace

float FieldDepthBias(float zbias) { return -zbias / 65536.0f; }

std::size_t AnimationFrameAt(std::size_t count, double time, float period) {
  if (count == 0 || period == 0) return 0;
  const double at = static_cast<double>(count) * time / period;
  // A negative, infinite or undefined position, or one past what 64 bits hold, shows the first frame.
  if (!(at >= 0) || at >= 18446744073709551616.0) return 0;
  return static_cast<std::size_t>(static_cast<std::uint64_t>(at) % count);
}

D3DXMATRIX MakeScrollMatrix(int stage, float u, float v, double scroll_time, bool animated) {
  const double su = u * scroll_time, sv = v * scroll_time;
  const auto ou = static_cast<float>(su - std::trunc(su));
  const auto ov = static_cast<float>(sv - std::trunc(sv));
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (stage > 0) {
    D3DXMATRIX scale, turn;
    D3DXMatrixScaling(&scale, animated ? 0.98f : 0.6f, animated ? 0.98f : 0.5f, 1.0f);
    D3DXMatrixRotationZ(&turn, 0.0628319f);
    m = scale * turn;
  }
  m._31 = ou;
  m._32 = ov;
  return m;
}

void SetScrollTransform(int stage, const std::array<float, 3>& scroll, double time, bool animated) {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  float u = scroll[0], v = scroll[1];
  const float period = scroll[2];
  double scroll_time = time;
  if (period != 0) {
    const double phase = std::fmod(time, static_cast<double>(period));
    double c = std::cos(2 * kPi * phase / period);
    if (c < 0) {
      u = -u;
      v = -v;
      c = -c;
    }
    scroll_time = c;
  }
  const D3DXMATRIX m = MakeScrollMatrix(stage, u, v, scroll_time, animated);
  device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &m);
  device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

HRESULT SetSubsetVertexAlpha(D3DObject* object, D3DMesh* c, const std::vector<std::uint16_t>& vertices,
                             std::uint8_t alpha) {
  return WriteSubsetElement(object, c, vertices, D3DDECLUSAGE_COLOR, [&](std::uint8_t* at, BYTE type) {
    if (type == D3DDECLTYPE_D3DCOLOR) {
      at[3] = alpha;  // ARGB little-endian: the alpha is the top byte
      return;
    }
    float f[4];
    mesh::ReadElement(at, type, f);
    f[3] = alpha / 255.0f;
    mesh::WriteElement(at, type, f);
  });
}

HRESULT SetSubsetVertexNormals(D3DObject* object, D3DMesh* c, const std::vector<std::uint16_t>& vertices,
                               const D3DXVECTOR3& normal) {
  const float f[4] = {normal.x, normal.y, normal.z, 0};
  return WriteSubsetElement(object, c, vertices, D3DDECLUSAGE_NORMAL,
                            [&](std::uint8_t* at, BYTE type) { mesh::WriteElement(at, type, f); });
}

void DrawFieldSubset(D3DObject* object, D3DMesh* c, const SModelSubset& s, bool reflection, bool mirrored) {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  const auto* ext = dynamic_cast<const SFieldMaterialExtend*>(s.extend.get());
  const bool flip = reflection != mirrored;
  const DWORD front = flip ? D3DCULL_CW : D3DCULL_CCW;
  const DWORD back = flip ? D3DCULL_CCW : D3DCULL_CW;
  const std::int32_t depth_test = ext ? ext->depth_test : kMaterialUnset;
  const std::int32_t depth_write = ext ? ext->depth_write : kMaterialUnset;
  const std::int32_t culling = ext ? ext->culling : kMaterialUnset;

  const DWORD kept_z = RenderState(device, D3DRS_ZENABLE);
  const DWORD kept_write = RenderState(device, D3DRS_ZWRITEENABLE);
  const DWORD kept_cull = RenderState(device, D3DRS_CULLMODE);
  const DWORD kept_src = RenderState(device, D3DRS_SRCBLEND);
  const DWORD kept_dest = RenderState(device, D3DRS_DESTBLEND);
  // A w-buffer test is an ordinary depth test here.
  if (depth_test != kMaterialUnset) device->SetRenderState(D3DRS_ZENABLE, depth_test == 0 ? D3DZB_FALSE : D3DZB_TRUE);
  if (depth_write != kMaterialUnset) {
    device->SetRenderState(D3DRS_ZWRITEENABLE, depth_write == 1 || depth_write == 2 ? TRUE : FALSE);
    if (depth_write == 2) {
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
  }
  auto draw_with = [&](DWORD cull) {
    device->SetRenderState(D3DRS_CULLMODE, cull);
    DrawSubsetMesh(object, c, s);
  };
  if (culling != kMaterialUnset) {
    if (culling == 12) {
      draw_with(back);
      draw_with(front);
    } else if (culling == 13) {
      draw_with(front);
      draw_with(back);
    } else if (culling >= 1 && culling <= 3) {
      DWORD cull = static_cast<DWORD>(culling);
      if (mirrored && cull != D3DCULL_NONE) cull = cull == D3DCULL_CW ? D3DCULL_CCW : D3DCULL_CW;
      draw_with(cull);
    } else {
      DrawSubsetMesh(object, c, s);
    }
  } else if (s.category >= kBlendAlpha0 && s.category <= kBlendAlpha3) {
    draw_with(back);
    draw_with(front);
  } else if (s.category == kBlendCopyA && depth_write != 2) {
    const DWORD src = RenderState(device, D3DRS_SRCBLEND), dest = RenderState(device, D3DRS_DESTBLEND);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawSubsetMesh(object, c, s);
    device->SetRenderState(D3DRS_SRCBLEND, src);
    device->SetRenderState(D3DRS_DESTBLEND, dest);
    DrawSubsetMesh(object, c, s);
  } else {
    DrawSubsetMesh(object, c, s);
  }
  if (depth_test != kMaterialUnset) device->SetRenderState(D3DRS_ZENABLE, kept_z);
  if (depth_write != kMaterialUnset) device->SetRenderState(D3DRS_ZWRITEENABLE, kept_write);
  if (depth_write == 2) {
    device->SetRenderState(D3DRS_SRCBLEND, kept_src);
    device->SetRenderState(D3DRS_DESTBLEND, kept_dest);
  }
  if (culling != kMaterialUnset || (s.category >= kBlendAlpha0 && s.category <= kBlendAlpha3))
    device->SetRenderState(D3DRS_CULLMODE, kept_cull);
}

int DrawFieldMaterial(CModel* model, D3DXFRAME* /*frame*/, D3DMesh* c, SModelSubset* s, void* /*context*/) {
  IDirect3DDevice9* device = Device();
  SFieldMaterialExtend* ext = Extend(s);
  if (!device || !model || !model->object || !c || !ext) return 1;
  FieldRenderState& state = GetFieldRenderState();
  const std::uint32_t pass = state.pass_mask;
  const bool reflection = (pass & kReflectPass) != 0;

  // 1. Mirrors and under-water views do not see themselves; the reflection-only variants.
  if ((s->flags & (flag::kWaterBelow | flag::kReflect)) && (pass & (kUnderPass | kReflectPass))) return 1;
  if (reflection && (s->flags & flag::kNotReflected)) return 1;
  if (!reflection && (s->flags & flag::kReflectionOnly)) return 1;

  // 2. Fog and light exclusions.
  material_draw_t draw(device);
  if ((s->flags & flag::kFogDisable) && draw.fog()) device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  if ((s->flags & flag::kLightDisable) && draw.lighting()) device->SetRenderState(D3DRS_LIGHTING, FALSE);

  // 3. The texture, or the animation frame of the moment.
  D3DTexture* texture = MaterialTexture(c, *s);
  if (!ext->anime_frames.empty())
    texture = ext->anime_frames[AnimationFrameAt(ext->anime_frames.size(), model->time, ext->anime_interval)].get();

  // 4. Normals facing the light.
  if (s->flags & flag::kNormalLight) {
    BOOL enabled = FALSE;
    device->GetLightEnable(0, &enabled);
    D3DLIGHT9 light{};
    if (RenderState(device, D3DRS_LIGHTING) && enabled && SUCCEEDED(device->GetLight(0, &light))) {
      const D3DXVECTOR3 d(-light.Direction.x, -light.Direction.y, -light.Direction.z);
      const std::array<std::uint32_t, 3> bits{std::bit_cast<std::uint32_t>(d.x), std::bit_cast<std::uint32_t>(d.y),
                                              std::bit_cast<std::uint32_t>(d.z)};
      if (bits != s->words) {
        SetSubsetVertexNormals(model->object, c, s->indices, d);
        s->words = bits;
      }
    }
  }

  // 5. Material and depth bias.
  if (static_cast<std::size_t>(s->material) < c->materials.size())
    device->SetMaterial(&c->materials[static_cast<std::size_t>(s->material)].MatD3D);
  if (ext->depth_bias != 0) draw.Bias(ext->depth_bias);

  // 6. Scrolling.
  const int scroll_stages = std::clamp(ext->scroll_mode, 0, 2);
  for (int stage = 0; stage < scroll_stages; ++stage)
    SetScrollTransform(stage, ext->scroll, model->time, !ext->anime_frames.empty());
  draw.Scrolled(scroll_stages);

  // 7. Turned toward the camera.
  if (D3DXMATRIX turn; TraceRotation(s->flags, &turn)) draw.Turn(turn);

  const bool mirrored = (model->flags & kModelMirrored) != 0;
  auto draw_subset = [&] { DrawFieldSubset(model->object, c, *s, reflection, mirrored); };

  // 8.-9. The shadow passes.
  FieldShadowMap* shadow = state.shadow_map.get();
  if (pass & kCasterPass) {
    if ((s->flags & flag::kCaster) && shadow && shadow->effect) {
      shadow->effect->SetTexture("SceneTex", Raw(texture));
      shadow->SetMatrices(true, false);
      shadow->effect->CommitChanges();
      draw_subset();
    }
    return 1;
  }
  if (pass & kReceiverPass) {
    if ((s->flags & flag::kReceiver) && shadow) {
      shadow->SetReceiverSubset(texture, ext->trans_alpha);
      draw_subset();
    }
    return 1;
  }

  // 10. The normal map.
  FieldMaterialEffect* holder = state.effect_holder.get();
  if (Setting("BumpEnable") && (s->flags & flag::kNormalMap) && holder)
    LoadNormalMap(model, c, s, ext);
  else if (s->flags & flag::kNormalMap)
    ext->normal_texture = {};

  // 11. The material effect, outside the mirror and under-water passes.
  if (!(pass & (kReflectPass | kUnderPass)) && holder) {
    if (ext->normal_texture) {
      D3DTexture* reflect_target = state.textures[FieldRenderState::kReflect];
      D3DTexture* under_target = state.textures[FieldRenderState::kUnder];
      D3DCubeTexture* cube_texture = ext->cube_map.value.get();
      const bool reflect = (s->flags & flag::kReflect) && reflect_target;
      const bool cube = (s->flags & flag::kCubeMap) && cube_texture;
      const bool under = ext->water[1] != 0 && under_target;
      BeginMaterialTechnique(holder, NormalMapTechnique(*s, reflect, cube, under, ext->normal_map.value));
      SetMaterialEffectParameters(holder, texture, ext->normal_texture.get(), reflect_target, cube_texture,
                                  under ? under_target : nullptr, ext->water[0], ext->water[1], ext->normal_map.value);
      draw_subset();
      return 1;
    }
    if (texture) {
      BeginMaterialTechnique(holder, ext->scroll_mode >= 2 ? 1 : 0);
      SetMaterialEffectParameters(holder, texture, nullptr, nullptr, nullptr, nullptr, 0.06f, 0.02f, 0.03f);
    }
  }

  // 12. The fixed-function stages.
  D3DTexture* second = (s->flags & flag::kMulti) ? SecondTexture(c, *s) : nullptr;
  if (second) {
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetStageTexture(0, texture);
    SetStageTexture(1, second);
    draw_subset();
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    D3D_SetTexture(1, nullptr);
    if (scroll_stages > 0) device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  } else if (scroll_stages >= 2) {
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    SetStageTexture(0, texture);
    SetStageTexture(1, texture);
    draw_subset();
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    D3D_SetTexture(1, nullptr);
  } else {
    SetStageTexture(0, texture);
    draw_subset();
  }
  return 1;
}

int DrawFieldClipSubset(CModel* model, D3DXFRAME* /*frame*/, D3DMesh* c, SModelSubset* s, void* /*context*/) {
  if (model && c && s) DrawSubsetMesh(model->object, c, *s);
  return 1;
}

void UpdateTransSubset(CModel* model, D3DXFRAME* /*frame*/, D3DMesh* c, SModelSubset* s, void* /*context*/,
                       double step) {
  D3DApplication* app = D3DApplication::Instance();
  SFieldMaterialExtend* ext = Extend(s);
  if (!app || !app->device || !c || !c->Mesh() || !ext) return;
  // 1. The sight ray, from the look-at point through the eye and on, in the model's space.
  D3DXMATRIX world, inverse;
  app->device->GetTransform(D3DTS_WORLD, &world);
  bool hit = false;
  if (D3DXMatrixInverse(&inverse, nullptr, &world)) {
    D3DXVECTOR3 from, to;
    D3DXVec3TransformCoord(&from, &app->look_at, &inverse);
    D3DXVec3TransformCoord(&to, &app->eye, &inverse);
    const D3DXVECTOR3 direction = to - from;
    // 2. Through the box, then against the subset's triangles.
    const auto& lo = ext->trans_box.minimum;
    const auto& hi = ext->trans_box.maximum;
    double t0 = 0, t1 = std::numeric_limits<double>::infinity();
    const bool in_box = SlabClip(from.x, direction.x, lo[0], hi[0], &t0, &t1) &&
                        SlabClip(from.y, direction.y, lo[1], hi[1], &t0, &t1) &&
                        SlabClip(from.z, direction.z, lo[2], hi[2], &t0, &t1);
    BOOL crossed = FALSE;
    if (in_box && SUCCEEDED(D3DXIntersectSubset(c->Mesh(), static_cast<DWORD>(s->material), &from, &direction, &crossed,
                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)))
      hit = crossed != FALSE;
  }
  // 3.-4. The fade and the category it draws in meanwhile.
  const float before = ext->trans_alpha;
  const auto change = static_cast<float>(2 * step);
  ext->trans_alpha = hit ? std::max(ext->trans_level, before - change) : std::min(1.0f, before + change);
  const std::int32_t category = ext->trans_alpha != 1.0f ? kBlendAlpha : ext->draw_category;
  if (category != s->category) {
    s->category = category;
    // The layers the walks visit follow the categories the subsets are in now.
    CModel::UpdateSlotMaxima();
  }
  // 5. The vertex colours carry it.
  if (ext->trans_alpha != before)
    SetSubsetVertexAlpha(
        model ? model->object : nullptr, c, s->indices,
        static_cast<std::uint8_t>(std::clamp(ext->trans_base_alpha * ext->trans_alpha, 0.0f, 1.0f) * 255.0f));
}

int DrawTransSubset(CModel* model, D3DXFRAME* frame, D3DMesh* c, SModelSubset* s, void* context) {
  IDirect3DDevice9* device = Device();
  SFieldMaterialExtend* ext = Extend(s);
  const std::uint32_t pass = GetFieldRenderState().pass_mask;
  if (!device || !ext || (pass & (kCasterPass | kReceiverPass)) || ext->trans_alpha == 1.0f)
    return DrawFieldMaterial(model, frame, c, s, context);
  const DWORD kept_cull = RenderState(device, D3DRS_CULLMODE);
  const bool own_copy = ext->draw_category == kBlendCopy;
  if (own_copy) {
    // The depth of the whole wall first, so that only its nearest faces blend.
    device->SetRenderState(D3DRS_CULLMODE, kept_cull);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    if (static_cast<std::size_t>(s->material) < c->materials.size())
      device->SetMaterial(&c->materials[static_cast<std::size_t>(s->material)].MatD3D);
    SetStageTexture(0, MaterialTexture(c, *s));
    FieldMaterialEffect* holder = GetFieldRenderState().effect_holder.get();
    const bool effect = holder && holder->effect && !(pass & (kReflectPass | kUnderPass));
    if (effect) {
      BeginMaterialTechnique(holder, 0);
      SetMaterialEffectParameters(holder, SecondTexture(c, *s), nullptr, nullptr, nullptr, nullptr, 0.06f, 0.02f,
                                  0.03f);
    }
    DrawSubsetMesh(model->object, c, *s);
    if (effect) EndMaterialTechnique(holder);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  } else {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  }
  DrawFieldMaterial(model, frame, c, s, context);
  if (!own_copy) {
    // The texels below the alpha reference, blended over what is drawn.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DrawFieldMaterial(model, frame, c, s, context);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  }
  device->SetRenderState(D3DRS_CULLMODE, kept_cull);
  return 1;
}
