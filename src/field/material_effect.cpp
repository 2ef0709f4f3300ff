/*
 * Feeds the device's fixed-function state to a D3DX effect, so that a material drawn by shader
 * follows the same transforms, lights, fog and material as one drawn without it. A technique is
 * begun first, then the parameters are read from the device and committed into the open pass, then
 * the geometry is drawn and the technique ended. The technique index kept in the holder links the
 * first two steps, as it decides whether the extra maps are set. Device state changed after the
 * parameters were set does not reach the effect until they are set again.
 */
#include "field/material_effect.h"

#include <bit>
#include <cmath>
#include <vector>

#include "core/little_endian.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/cube_texture.h"
#include "device/texture/d3d_texture.h"
#include "field/device_transforms.h"

namespace {

// Written as the type of a light that is off or past the limit; it matches no case of the switch
// and so takes the default branch.
constexpr DWORD kNoLightType = 0x7FFFFFFF;
constexpr int kLights = 8;

DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  // Starting from 0 makes a failed read count as a state that is off.
  DWORD value = 0;
  device->GetRenderState(state, &value);
  return value;
}

void AppendColor(std::vector<std::uint8_t>& out, const D3DCOLORVALUE& c) {
  for (float f : {c.r, c.g, c.b, c.a}) sorvane::append_le(out, f);
}

void AppendVector(std::vector<std::uint8_t>& out, const D3DVECTOR& v) {
  for (float f : {v.x, v.y, v.z}) sorvane::append_le(out, f);
}

// One light record as the effect reads it: type, diffuse, specular, ambient, position, direction,
// range, falloff, the three attenuations, theta and phi (104 bytes).
void AppendLight(std::vector<std::uint8_t>& out, DWORD type, const D3DLIGHT9& l) {
  sorvane::append_le(out, type);
  AppendColor(out, l.Diffuse);
  AppendColor(out, l.Specular);
  AppendColor(out, l.Ambient);
  AppendVector(out, l.Position);
  AppendVector(out, l.Direction);
  for (float f : {l.Range, l.Falloff, l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Theta, l.Phi})
    sorvane::append_le(out, f);
}

// Four colours of 16 bytes and the 4-byte power make up the 68 bytes.
std::array<std::uint8_t, 68> MaterialBlock(const D3DMATERIAL9& m) {
  std::vector<std::uint8_t> bytes;
  for (const D3DCOLORVALUE& c : {m.Diffuse, m.Ambient, m.Specular, m.Emissive}) AppendColor(bytes, c);
  sorvane::append_le(bytes, m.Power);
  std::array<std::uint8_t, 68> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

}  // namespace

FieldMaterialEffect::FieldMaterialEffect() {
  // The back buffer size is taken once, here; the Aspect parameter is later computed from it.
  if (D3DApplication* app = D3DApplication::Instance()) words = {app->back_buffer_width, app->back_buffer_height};
}

HRESULT LoadMaterialEffect(FieldMaterialEffect* holder, const char* path) {
  // The old effect is let go before the new one loads, so after a failed load the holder is empty
  // and BeginMaterialTechnique answers E_FAIL.
  holder->effect = {};
  holder->effect = LoadEffect(path);
  return holder->effect ? D3D_OK : E_FAIL;
}

HRESULT BeginMaterialTechnique(FieldMaterialEffect* holder, int index) {
  // An index outside the table falls back to technique 0. The index is stored before the effect is
  // checked, so it is updated even when the call fails.
  if (index < 0 || index >= static_cast<int>(std::size(kMaterialTechniques))) index = 0;
  holder->technique = index;
  D3DEffect* effect = holder->effect.get();
  if (!effect) return E_FAIL;
  const D3DXHANDLE technique = effect->GetTechniqueByName(kMaterialTechniques[index]);
  if (!technique) return E_FAIL;
  HRESULT hr = effect->SetTechnique(technique);
  // The pass count is not asked for because only pass 0 is drawn. Flags of 0 make D3DX save the
  // device state here and restore it at End.
  if (SUCCEEDED(hr)) hr = effect->Begin(nullptr, 0);
  if (SUCCEEDED(hr)) hr = effect->BeginPass(0);
  return hr;
}

// Eight records of 104 bytes fill the 832. Lights that are off still write a record, so light i
// stays at offset i × 104.
std::array<std::uint8_t, 832> MaterialLightBlock(IDirect3DDevice9* device, const D3DXMATRIX& inverse_world,
                                                 DWORD light_limit, bool lighting) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < kLights; ++i) {
    D3DLIGHT9 l{};
    BOOL enabled = FALSE;
    // A light that cannot be read becomes all zeros, so no values left by a failed call are used.
    if (FAILED(device->GetLight(static_cast<DWORD>(i), &l))) l = D3DLIGHT9{};
    device->GetLightEnable(static_cast<DWORD>(i), &enabled);
    DWORD type = static_cast<DWORD>(l.Type);
    // With a limit of 4, lights 4 to 7 are written as off even when the device has them enabled.
    if (enabled && static_cast<DWORD>(i) < light_limit) {
      D3DXVECTOR3 direction(l.Direction.x, l.Direction.y, l.Direction.z),
          position(l.Position.x, l.Position.y, l.Position.z);
      // A direction must ignore the matrix's translation, while the position below needs it. The
      // inverse world matrix can carry scale, so the direction is brought back to unit length.
      D3DXVec3TransformNormal(&direction, &direction, &inverse_world);
      D3DXVec3Normalize(&direction, &direction);
      D3DXVec3TransformCoord(&position, &position, &inverse_world);
      l.Direction = {direction.x, direction.y, direction.z};
      l.Position = {position.x, position.y, position.z};
      // With lighting off, an enabled light turns plain white without specular or ambient,
      // whatever colours the device holds for it.
      if (!lighting) {
        l.Diffuse = {1, 1, 1, 1};
        l.Specular = l.Ambient = {0, 0, 0, 0};
      }
    } else {
      l.Diffuse = l.Specular = l.Ambient = {0, 0, 0, 0};
      type = kNoLightType;
    }
    const D3DVECTOR zero{0, 0, 0};
    // Fields that a type does not use get fixed values, so nothing left in the device's light
    // reaches the effect. The switch tests the replaced type, so a disabled point light takes the
    // default branch.
    switch (type) {
      case D3DLIGHT_POINT:
        l.Direction = zero;
        // A point light keeps its three attenuations but not its range, which is 1 whatever the
        // device holds.
        l.Range = 1.0f;
        l.Falloff = l.Theta = l.Phi = 0;
        break;
      case D3DLIGHT_SPOT:
        l.Attenuation0 = 1, l.Attenuation1 = l.Attenuation2 = 0;
        break;
      case D3DLIGHT_DIRECTIONAL:
        l.Attenuation0 = 1, l.Attenuation1 = l.Attenuation2 = 0;
        l.Range = l.Falloff = 0;
        l.Position = zero;
        // A directional light has no cone, so the two cone fields carry the lighting switch
        // instead: 1 and 0 when lit, 0 and 1 when not.
        l.Theta = lighting ? 1.0f : 0.0f;
        l.Phi = lighting ? 0.0f : 1.0f;
        break;
      default:
        l.Attenuation0 = 1, l.Attenuation1 = l.Attenuation2 = 0;
        l.Range = l.Falloff = 0;
        l.Position = l.Direction = zero;
        l.Theta = l.Phi = 0;
        break;
    }
    AppendLight(bytes, type, l);
  }
  std::array<std::uint8_t, 832> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

D3DXVECTOR4 MaterialFogVector(float start, float end) {
  float range = end - start;
  // Equal distances would divide by zero, so the range is held at least 1e-6 from it with its sign
  // kept. For start 100 and end 300 the vector begins 1.5, -0.005, and x + distance × y runs from
  // 1 at 100 to 0 at 300.
  if (std::fabs(range) < 1e-6f) range = std::copysign(1e-6f, range);
  return {end / range, -1.0f / range, 0, 0};
}

HRESULT SetMaterialEffectParameters(FieldMaterialEffect* holder, D3DTexture* texture, D3DTexture* normal_map,
                                    D3DTexture* reflection, D3DCubeTexture* cube, D3DTexture* under, float water_wave,
                                    float under_wave, float height_scale) {
  D3DEffect* effect = holder->effect.get();
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (!effect || !device) return E_FAIL;
  D3DApplication* app = D3DApplication::Instance();
  const bool lighting = RenderState(device, D3DRS_LIGHTING) != 0;

  // 1.-2. The world-view transform and the eye in object space.
  const D3DXMATRIX world = DeviceTransform(device, D3DTS_WORLD);
  const D3DXMATRIX world_view = world * DeviceTransform(device, D3DTS_VIEW);
  effect->SetMatrix("mWV", &world_view);
  D3DXMATRIX inverse;
  // A matrix without an inverse is replaced by the identity, which puts the eye at the object's
  // origin. The inverse's fourth row is the camera's position, since the eye is the origin of view
  // space.
  if (!D3DXMatrixInverse(&inverse, nullptr, &world_view)) D3DXMatrixIdentity(&inverse);
  const D3DXVECTOR4 eye(inverse._41, inverse._42, inverse._43, inverse._44);
  effect->SetVector("vEyePos", &eye);

  // 3. Ambient.
  D3DXVECTOR4 ambient(0, 0, 0, 0);
  if (lighting) {
    // The colour is packed with red in bits 16 to 23: 0x00804020 gives 128, 64 and 32, or about
    // 0.50, 0.25 and 0.13. Its alpha is dropped.
    const DWORD a = RenderState(device, D3DRS_AMBIENT);
    ambient = D3DXVECTOR4(((a >> 16) & 0xFF) / 255.0f, ((a >> 8) & 0xFF) / 255.0f, (a & 0xFF) / 255.0f, 0);
  }
  effect->SetVector("AmbientColor", &ambient);

  // 4. Lights in object space.
  D3DXMATRIX inverse_world;
  // With the identity as a stand-by, the lights keep their world-space positions and directions.
  if (!D3DXMatrixInverse(&inverse_world, nullptr, &world)) D3DXMatrixIdentity(&inverse_world);
  const std::array<std::uint8_t, 832> lights =
      MaterialLightBlock(device, inverse_world, app->max_active_lights, lighting);
  effect->SetValue("LightObj", lights.data(), static_cast<UINT>(lights.size()));

  // 5. Material.
  D3DMATERIAL9 material{};
  device->GetMaterial(&material);
  const std::array<std::uint8_t, 68> material_block = MaterialBlock(material);
  effect->SetValue("Material", material_block.data(), static_cast<UINT>(material_block.size()));
  // Specular and power both go to zero with lighting off, in step with the lights' own specular in
  // MaterialLightBlock.
  const D3DXVECTOR4 specular = lighting ? D3DXVECTOR4(material.Specular.r, material.Specular.g, material.Specular.b, 0)
                                        : D3DXVECTOR4(0, 0, 0, 0);
  effect->SetVector("LightSpecular", &specular);
  effect->SetFloat("Power", lighting ? material.Power : 0.0f);

  // 6. Fog.
  D3DXVECTOR4 fog(0, 0, 0, 0);
  // The device keeps the fog distances as float bits in DWORD states, so they are reinterpreted,
  // not converted. With fog off the vector stays zero.
  if (RenderState(device, D3DRS_FOGENABLE))
    fog = MaterialFogVector(std::bit_cast<float>(RenderState(device, D3DRS_FOGSTART)),
                            std::bit_cast<float>(RenderState(device, D3DRS_FOGEND)));
  effect->SetVector("vFog", &fog);

  // 7.-8. The texture and the texture transforms.
  effect->SetTexture("DecaleTex", texture ? texture->texture.get() : nullptr);
  const D3DXMATRIX tex0 = StageTextureTransform(device, 0), tex1 = StageTextureTransform(device, 1);
  effect->SetMatrix("mTex0", &tex0);
  effect->SetMatrix("mTex1", &tex1);

  // 9. The maps of the shaded techniques.
  if (holder->technique > 1) {
    if (normal_map) effect->SetTexture("NormalMap", normal_map->texture.get());
    if (reflection || cube) effect->SetFloat("WaterWave", water_wave);
    if (reflection) {
      effect->SetTexture("ReflectMap", reflection->texture.get());
      const float width = static_cast<float>(holder->words[0]), height = static_cast<float>(holder->words[1]);
      // A 1280 × 720 back buffer gives 0.5625; a width of zero falls back to 1.
      effect->SetFloat("Aspect", width > 0 ? height / width : 1.0f);
    }
    // The flag is written for a null reflection too, as the ReflectMap of an earlier draw stays
    // set in the effect; CubeEnable works the same way.
    effect->SetBool("ReflectEnable", reflection != nullptr);
    if (cube) effect->SetTexture("CubeMap", cube->texture.get());
    effect->SetBool("CubeEnable", cube != nullptr);
    if (under) {
      effect->SetTexture("UnderMap", under->texture.get());
      effect->SetFloat("UnderWave", under_wave);
    }
    effect->SetFloat("HeightScale", height_scale);
  }

  // 10.
  return effect->CommitChanges();
}

void EndMaterialTechnique(FieldMaterialEffect* holder) {
  D3DEffect* effect = holder->effect.get();
  if (!effect) return;
  // The pass has to be closed before End, which finishes the technique.
  effect->EndPass();
  effect->End();
}
