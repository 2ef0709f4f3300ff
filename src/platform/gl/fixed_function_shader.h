// The one shader program that plays Direct3D 9's fixed-function pipeline: pre-transformed or
// transformed vertices, eight lights with a material, fog, texture-coordinate selection and
// transforms, four texture stages with their colour and alpha operations, and the alpha test. Its
// behaviour is chosen by uniforms, so state changes never compile anything.
#pragma once

namespace gl {

constexpr int kShaderStages = 4;  // texture stages the shader evaluates
constexpr int kShaderLights = 8;

// Vertex attribute slots.
enum Attribute { kAttrPosition = 0, kAttrNormal, kAttrDiffuse, kAttrSpecular, kAttrPointSize, kAttrTex0, kAttrUnit = 9 };

// Textures a batch may sample on stage 0 through the per-vertex unit index (units 8..15).
constexpr int kBatchUnits = 8;
constexpr int kBatchFirstUnit = 8;

extern const char* const kFixedFunctionVertexShader;
extern const char* const kFixedFunctionFragmentShader;

}  // namespace gl
