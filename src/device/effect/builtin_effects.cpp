#include "device/effect/builtin_effects.h"

#include <cctype>
#include <iterator>

namespace {

using Type = d3d9::EffectValueType;

constexpr BuiltInTechnique kTransitionTechniques[] = {{"universal", 1, kEffectProgramNone}};
constexpr BuiltInParameter kTransitionParameters[] = {{"Smooth", Type::kFloat, 0, 0}};

// The shadow map: pass 0 draws the casters' depth as the light sees it, pass 1 darkens the
// receivers where the map holds something nearer the light.
constexpr BuiltInTechnique kShadowTechniques[] = {{"RenderShadowScene", 2, kEffectProgramShadowCaster}};
constexpr BuiltInParameter kShadowParameters[] = {
    {"mLVP", Type::kMatrix, 0, 0},        {"mWVP", Type::kMatrix, 0, 0},   {"mWV", Type::kMatrix, 0, 0},
    {"mP", Type::kMatrix, 0, 0},          {"mTex0", Type::kMatrix, 0, 0},  {"ShadowTex", Type::kTexture, 0, 0},
    {"SceneTex", Type::kTexture, 0, 0},   {"TexSize", Type::kFloat, 0, 0}, {"Bias", Type::kFloat, 0, 0},
    {"LightAmbient", Type::kFloat, 0, 0},
};

// The field's materials: the fixed pipeline's lighting and fog over normal, parallax, reflection,
// water and under-water maps, one technique each.
constexpr BuiltInTechnique kMaterialTechniques[] = {
    {"DefaultMap", 1, kEffectProgramMaterialFirst + 0}, {"DefaultMap2", 1, kEffectProgramMaterialFirst + 1},
    {"NormalMap", 1, kEffectProgramMaterialFirst + 2},  {"ParallaxMap", 1, kEffectProgramMaterialFirst + 3},
    {"ReflectMap", 1, kEffectProgramMaterialFirst + 4}, {"WaterMap", 1, kEffectProgramMaterialFirst + 5},
    {"UnderMap", 1, kEffectProgramMaterialFirst + 6},   {"WaterUnderMap", 1, kEffectProgramMaterialFirst + 7},
};
constexpr BuiltInParameter kMaterialParameters[] = {
    {"mWV", Type::kMatrix, 0, 0},           {"mTex0", Type::kMatrix, 0, 0},
    {"mTex1", Type::kMatrix, 0, 0},         {"mP", Type::kMatrix, 0, 0},
    {"vEyePos", Type::kVector, 0, 0},       {"AmbientColor", Type::kVector, 0, 0},
    {"LightSpecular", Type::kVector, 0, 0}, {"vFog", Type::kVector, 0, 0},
    {"LightObj", Type::kBlock, 0, 832},  // eight D3DLIGHT9 of 104 bytes
    {"Material", Type::kBlock, 0, 68},   // one D3DMATERIAL9
    {"Power", Type::kFloat, 0, 0},          {"DecaleTex", Type::kTexture, 0, 0},
    {"NormalMap", Type::kTexture, 0, 0},    {"ReflectMap", Type::kTexture, 0, 0},
    {"CubeMap", Type::kTexture, 0, 0},      {"UnderMap", Type::kTexture, 0, 0},
    {"WaterWave", Type::kFloat, 0, 0},      {"Aspect", Type::kFloat, 0, 0},
    {"UnderWave", Type::kFloat, 0, 0},      {"HeightScale", Type::kFloat, 0, 0},
    {"ReflectEnable", Type::kBool, 0, 0},   {"CubeEnable", Type::kBool, 0, 0},
};

// Live2D meshes: four techniques of three passes (the texel times, plus or blended with the base
// colour); the masked ones multiply by the mask texture's alpha at the pixel.
constexpr BuiltInTechnique kLive2DTechniques[] = {
    {"techNormal", 3, kEffectProgramLive2DFirst + 0},
    {"techNormalPremultiplied", 3, kEffectProgramLive2DFirst + 3},
    {"techMask", 3, kEffectProgramLive2DFirst + 6},
    {"techMaskPremultiplied", 3, kEffectProgramLive2DFirst + 9},
};
constexpr BuiltInParameter kLive2DParameters[] = {
    {"worldViewProjection", Type::kMatrix, 0, 0}, {"baseColor", Type::kVector, 0, 0},
    {"interpolate", Type::kFloat, 0, 0},          {"windowWidth", Type::kFloat, 0, 0},
    {"windowHeight", Type::kFloat, 0, 0},
};

constexpr BuiltInEffect kEffects[] = {
    {"transition", kPixelProgramTransition, kTransitionTechniques, std::size(kTransitionTechniques),
     kTransitionParameters, std::size(kTransitionParameters)},
    {"shadowmap", kPixelProgramFixed, kShadowTechniques, std::size(kShadowTechniques), kShadowParameters,
     std::size(kShadowParameters)},
    {"normalmap", kPixelProgramFixed, kMaterialTechniques, std::size(kMaterialTechniques), kMaterialParameters,
     std::size(kMaterialParameters)},
    {"Live2D", kPixelProgramFixed, kLive2DTechniques, std::size(kLive2DTechniques), kLive2DParameters,
     std::size(kLive2DParameters)},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const BuiltInEffect* FindBuiltInEffect(std::string_view name) {
  for (const BuiltInEffect& e : kEffects)
    if (EqualsNoCase(name, e.name)) return &e;
  return nullptr;
}
