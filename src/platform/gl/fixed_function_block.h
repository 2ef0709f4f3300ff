// The inputs of the fixed-function shader: one std140 uniform block ("FixedFunction", declared in
// fixed_function_block.glsl) mirrored here member for member, its offsets checked at compile time,
// and the writers that fill each part of it from the device state of one dirty group. The backend
// uploads the whole block when a draw finds it changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/vertex_layout.h"

namespace gl {

constexpr int kShaderStages = 4;  // texture stages the shader evaluates
constexpr int kShaderLights = 8;
constexpr int kShaderClipPlanes = 6;

struct Vec4 {
  float v[4];
};
struct IVec4 {
  std::int32_t v[4];
};
// A Direct3D matrix as it is stored (row after row); the block declares its matrices row_major.
struct Mat4 {
  float m[16];
};

// Texture kinds of a stage (`has_texture`).
enum TextureKind : std::int32_t { kNoTexture = 0, kTexture2D = 1, kTextureCube = 2 };

struct FixedFunctionBlock {
  Mat4 world;
  Mat4 view;
  Mat4 projection;
  Mat4 normal_matrix;  // inverse transpose of world * view
  Mat4 tex_matrix[kShaderStages];
  Vec4 viewport;     // x, y, width, height in pixels
  Vec4 depth_range;  // min z, max z
  Vec4 global_ambient;
  Vec4 mat_diffuse;
  Vec4 mat_ambient;
  Vec4 mat_specular;
  Vec4 mat_emissive;
  Vec4 fog_params;  // start, end, density
  Vec4 fog_color;
  Vec4 texture_factor;
  Vec4 stage_constant[kShaderStages];
  Vec4 clip_plane[kShaderClipPlanes];
  Vec4 light_diffuse[kShaderLights];
  Vec4 light_specular[kShaderLights];
  Vec4 light_ambient[kShaderLights];
  Vec4 light_position[kShaderLights];   // view space
  Vec4 light_direction[kShaderLights];  // view space, normalised
  Vec4 light_range[kShaderLights];      // range, falloff, cos(theta/2), cos(phi/2)
  Vec4 light_atten[kShaderLights];      // attenuation 0, 1, 2
  IVec4 light_type[kShaderLights];      // x: 1 point, 2 spot, 3 directional
  IVec4 tci[kShaderStages];             // set, generation, transform count, projected
  IVec4 color_op[kShaderStages];        // op, arg1, arg2, arg0
  IVec4 alpha_op[kShaderStages];        // op, arg1, arg2, arg0
  IVec4 result_arg;                     // per stage: 1 current, 5 temp
  IVec4 has_texture;                    // per stage: a TextureKind
  IVec4 tex_size;                       // floats of each vertex texture-coordinate set
  IVec4 material_source;                // diffuse, ambient, specular, emissive: 0 material, 1 colour 1, 2 colour 2
  std::int32_t pretransformed;
  std::int32_t has_diffuse;
  std::int32_t has_specular;
  std::int32_t has_psize;
  std::int32_t lighting;
  std::int32_t normalize;
  std::int32_t local_viewer;
  std::int32_t specular_enable;
  std::int32_t color_vertex;
  std::int32_t light_count;
  std::int32_t fog_vertex_mode;  // 0: the fog factor is the specular alpha
  std::int32_t range_fog;
  std::int32_t clip_enable;  // bit per clip plane
  std::int32_t alpha_test;   // comparison 1..8, 0 off
  std::int32_t fog_enable;
  std::int32_t fog_table_mode;
  std::int32_t fog_use_w;
  std::int32_t unit_batch;  // stage 0 samples the batch texture named by each vertex: how many there are
  float point_size;
  float mat_power;
  float alpha_ref;             // 0..255
  std::int32_t pixel_program;  // a d3d9::PixelProgram; 0 = the texture stages
  std::int32_t pad[2];
  Vec4 program_constant[4];  // the pixel program's float registers
  Vec4 stride_pad[2];        // a whole number of 256 bytes: the vertex stage's window of blocks
};

// std140 places every member of the block where the C++ struct has it.
static_assert(offsetof(FixedFunctionBlock, world) == 0);
static_assert(offsetof(FixedFunctionBlock, normal_matrix) == 192);
static_assert(offsetof(FixedFunctionBlock, tex_matrix) == 256);
static_assert(offsetof(FixedFunctionBlock, viewport) == 512);
static_assert(offsetof(FixedFunctionBlock, fog_params) == 624);
static_assert(offsetof(FixedFunctionBlock, texture_factor) == 656);
static_assert(offsetof(FixedFunctionBlock, stage_constant) == 672);
static_assert(offsetof(FixedFunctionBlock, clip_plane) == 736);
static_assert(offsetof(FixedFunctionBlock, light_diffuse) == 832);
static_assert(offsetof(FixedFunctionBlock, light_atten) == 1600);
static_assert(offsetof(FixedFunctionBlock, light_type) == 1728);
static_assert(offsetof(FixedFunctionBlock, tci) == 1856);
static_assert(offsetof(FixedFunctionBlock, color_op) == 1920);
static_assert(offsetof(FixedFunctionBlock, alpha_op) == 1984);
static_assert(offsetof(FixedFunctionBlock, result_arg) == 2048);
static_assert(offsetof(FixedFunctionBlock, material_source) == 2096);
static_assert(offsetof(FixedFunctionBlock, pretransformed) == 2112);
static_assert(offsetof(FixedFunctionBlock, color_vertex) == 2144);
static_assert(offsetof(FixedFunctionBlock, clip_enable) == 2160);
static_assert(offsetof(FixedFunctionBlock, fog_use_w) == 2176);
static_assert(offsetof(FixedFunctionBlock, unit_batch) == 2180);
static_assert(offsetof(FixedFunctionBlock, point_size) == 2184);
static_assert(offsetof(FixedFunctionBlock, alpha_ref) == 2192);
static_assert(offsetof(FixedFunctionBlock, pixel_program) == 2196);
static_assert(offsetof(FixedFunctionBlock, program_constant) == 2208);
static_assert(offsetof(FixedFunctionBlock, stride_pad) == 2272);
static_assert(sizeof(FixedFunctionBlock) == 2304 && sizeof(FixedFunctionBlock) % 256 == 0);

// Writers of the block's parts, one per group of device state.
void WriteLayout(const d3d9::VertexLayout& layout, FixedFunctionBlock& b);
// Which texture-coordinate set (0..7) each stage reads: the vertex attribute of stage s carries the set
// its D3DTSS_TEXCOORDINDEX names, so the shader reads stage s's coordinates from attribute s. Writes
// the stage's set and size into the block (after WriteVertexState) and returns the sets in `sets`.
void WriteTexCoordRoutes(const d3d9::DeviceState& s, const d3d9::VertexLayout& layout, FixedFunctionBlock& b,
                         int sets[kShaderStages]);
void WriteViewport(const D3DVIEWPORT9& viewport, FixedFunctionBlock& b);
void WriteVertexState(const d3d9::DeviceState& s, FixedFunctionBlock& b);  // kDirtyVertex
void WriteLights(const d3d9::DeviceState& s, FixedFunctionBlock& b);       // kDirtyLights
void WritePixelState(const d3d9::DeviceState& s, FixedFunctionBlock& b);   // kDirtyPixel
void WriteClipPlanes(const d3d9::DeviceState& s, FixedFunctionBlock& b);   // kDirtyClipPlanes
// The kind of texture bound on each stage (kDirtyTextures).
void WriteTextureKinds(const d3d9::DeviceState& s, FixedFunctionBlock& b);

// Whether two blocks differ in what the fragment stage reads, and in what the vertex stage reads
// (every member but those only the fragment stage reads): a draw sends only the stage whose inputs
// changed.
bool PixelInputsDiffer(const FixedFunctionBlock& a, const FixedFunctionBlock& b);
bool VertexInputsDiffer(const FixedFunctionBlock& a, const FixedFunctionBlock& b);

// D3DCOLOR as four floats r, g, b, a in 0..1.
Vec4 ColorToVec4(D3DCOLOR c);

}  // namespace gl
