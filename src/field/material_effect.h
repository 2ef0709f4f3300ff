// The field's material effect: the one "NormalMap" effect through which the field draws its
// normal-mapped, water, mirror and cube-mapped materials (and, under a shadow map, every textured
// one). The holder keeps the effect and the technique in use; a material draw chooses a technique,
// hands the effect the fixed-function state of the device (transforms, lights, material, fog,
// texture transforms) with the subset's maps, draws, and ends the technique.
#pragma once

#include <array>
#include <cstdint>

#include "device/effect/d3d_effect.h"

class D3DTexture;
class D3DCubeTexture;

// Techniques by index; any other index means 0.
inline constexpr const char* kMaterialTechniques[] = {"DefaultMap", "DefaultMap2", "NormalMap", "ParallaxMap",
                                                      "ReflectMap", "WaterMap",    "UnderMap",  "WaterUnderMap"};

// Held by the field render state.
class FieldMaterialEffect {
 public:
  // Technique 2; the two words take the back buffer's width and height.
  FieldMaterialEffect();

  D3DEffectRef effect;
  int technique = 2;
  std::array<std::uint32_t, 2> words{};  // the back buffer's width and height when made
};

// Drops the holder's effect and takes the effect of that name: one already loaded, or read from its
// effect file. E_FAIL when there is none.
HRESULT LoadMaterialEffect(FieldMaterialEffect* holder, const char* path);

// Keeps the index (0 when outside 0 to 7), selects its technique, begins the effect and its pass 0;
// the first failure is returned (E_FAIL without an effect or with an unknown technique).
HRESULT BeginMaterialTechnique(FieldMaterialEffect* holder, int index);

// Hands the effect the device's state for the subset about to be drawn and the subset's maps (null
// when it has none), then commits: the commit's result. From technique 2 on, the maps and their
// values ("Aspect" being the back buffer's height ÷ width for the reflection).
HRESULT SetMaterialEffectParameters(FieldMaterialEffect* holder, D3DTexture* texture, D3DTexture* normal_map,
                                    D3DTexture* reflection, D3DCubeTexture* cube, D3DTexture* under, float water_wave,
                                    float under_wave, float height_scale);

// Ends the pass and the effect.
void EndMaterialTechnique(FieldMaterialEffect* holder);

// The eight device lights as the effect's "LightObj" block: one 104-byte light record each, the
// enabled ones in the object space of `inverse_world`, the others blanked; then tidied by type.
std::array<std::uint8_t, 832> MaterialLightBlock(IDirect3DDevice9* device, const D3DXMATRIX& inverse_world,
                                                 DWORD light_limit, bool lighting);

// The fog factors (end ÷ (end − start), −1 ÷ (end − start)); a range under 10⁻⁶ counts as 10⁻⁶ with
// its sign.
D3DXVECTOR4 MaterialFogVector(float start, float end);
