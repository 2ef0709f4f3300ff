#include "platform/gl/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/format.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/gl_loader.h"

namespace gl {
namespace {

using d3d9::DeviceState;
using d3d9::DrawCall;
using d3d9::FvfLayout;

float AsFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

void ColorToFloats(D3DCOLOR c, float* out) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>(c >> 24) / 255.0f;
}

struct TexelFormat {
  GLint internal;
  GLenum format;
  GLenum type;
  GLint swizzle[4];
};

TexelFormat GlFormatOf(D3DFORMAT f) {
  const GLint r = GL_RED, g = GL_GREEN, b = GL_BLUE, a = GL_ALPHA, one = GL_ONE, zero = GL_ZERO;
  switch (f) {
    case D3DFMT_A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, a}};
    case D3DFMT_X8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, one}};
    case D3DFMT_A8B8G8R8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {r, g, b, a}};
    case D3DFMT_X8B8G8R8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {r, g, b, one}};
    case D3DFMT_R8G8B8:
      return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {r, g, b, one}};
    case D3DFMT_R5G6B5:
      return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {r, g, b, one}};
    case D3DFMT_A1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, a}};
    case D3DFMT_X1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, one}};
    case D3DFMT_A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {r, g, b, a}};
    case D3DFMT_X4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {r, g, b, one}};
    case D3DFMT_A8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {zero, zero, zero, r}};
    case D3DFMT_L8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {r, r, r, one}};
    case D3DFMT_A8L8:
      return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {r, r, r, g}};
    case D3DFMT_R16F:
      return {GL_R16F, GL_RED, GL_HALF_FLOAT, {r, one, one, one}};
    case D3DFMT_G16R16F:
      return {GL_RG16F, GL_RG, GL_HALF_FLOAT, {r, g, one, one}};
    case D3DFMT_A16B16G16R16F:
      return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {r, g, b, a}};
    case D3DFMT_R32F:
      return {GL_R32F, GL_RED, GL_FLOAT, {r, one, one, one}};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, a}};
  }
}

bool FormatHasAlpha(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8L8:
    case D3DFMT_A16B16G16R16F:
      return true;
    default:
      return false;
  }
}

GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum BlendOp(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

GLenum CompareFunc(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

GLenum StencilOpOf(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO:
      return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
      return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
      return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
      return GL_DECR;
    case D3DSTENCILOP_INVERT:
      return GL_INVERT;
    case D3DSTENCILOP_INCR:
      return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

GLint AddressMode(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

GLint MinFilter(DWORD min, DWORD mip) {
  const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

D3DMATRIX Mul(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

// Inverse transpose of the upper 3x3, as a 4x4 (for normals).
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  D3DMATRIX r{};
  r._44 = 1.0f;
  if (std::fabs(det) < 1e-20f) {
    r._11 = r._22 = r._33 = 1.0f;
    return r;
  }
  const float s = 1.0f / det;
  // Transpose of the inverse = cofactor matrix / det.
  r._11 = A * s, r._12 = B * s, r._13 = C * s;
  r._21 = -(b * i - c * h) * s, r._22 = (a * i - c * g) * s, r._23 = -(a * h - b * g) * s;
  r._31 = (b * f - c * e) * s, r._32 = -(a * f - c * d) * s, r._33 = (a * e - b * d) * s;
  return r;
}

GLenum ModeOf(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
      return GL_LINES;
    default:
      return GL_TRIANGLES;
  }
}

// Appends the draw's primitives as a list (triangles, lines or points) of indices offset by `base`.
void AppendListIndices(const DrawCall& c, std::uint32_t base, std::vector<std::uint32_t>& out) {
  const UINT n = c.primitive_count;
  auto at = [&](UINT i) { return base + c.Index(i); };
  switch (c.type) {
    case D3DPT_TRIANGLELIST:
    case D3DPT_LINELIST:
    case D3DPT_POINTLIST: {
      const UINT count = IDirect3DDevice9::VertexCount(c.type, n);
      for (UINT i = 0; i < count; ++i) out.push_back(at(i));
      break;
    }
    case D3DPT_TRIANGLESTRIP:
      for (UINT i = 0; i < n; ++i) {
        if (i & 1) {
          out.push_back(at(i + 1));
          out.push_back(at(i));
        } else {
          out.push_back(at(i));
          out.push_back(at(i + 1));
        }
        out.push_back(at(i + 2));
      }
      break;
    case D3DPT_TRIANGLEFAN:
      for (UINT i = 0; i < n; ++i) {
        out.push_back(at(0));
        out.push_back(at(i + 1));
        out.push_back(at(i + 2));
      }
      break;
    case D3DPT_LINESTRIP:
      for (UINT i = 0; i < n; ++i) {
        out.push_back(at(i));
        out.push_back(at(i + 1));
      }
      break;
  }
}

struct Uniforms {
  GLint pretransformed, viewport, depth_range, world, view, projection, normal_matrix, has_diffuse, has_specular,
      has_psize, point_size, tex_size, lighting, normalize, local_viewer, specular_enable_v, color_vertex,
      material_source, global_ambient, mat_diffuse, mat_ambient, mat_specular, mat_emissive, mat_power, light_count,
      light_type, light_diffuse, light_specular, light_ambient, light_position, light_direction, light_range,
      light_atten, fog_vertex_mode, range_fog, fog_params_v, tci, tex_matrix, clip_enable, clip_plane;
  GLint texture, has_texture, color_op, alpha_op, result_arg, stage_constant, texture_factor, specular_enable,
      alpha_test, alpha_ref, fog_enable, fog_table_mode, fog_use_w, fog_params, fog_color;
};

class GlBackend final : public d3d9::DeviceBackend {
 public:
  explicit GlBackend(const ContextHooks& hooks) : hooks_(hooks) {}
  ~GlBackend() override;
  bool Init(std::string* error);

  const char* Name() const override { return "gl"; }
  bool CreateTexture(IDirect3DBaseTexture9& texture) override;
  void DestroyTexture(IDirect3DBaseTexture9& texture) override;
  void UploadTexture(IDirect3DBaseTexture9& texture, UINT face, UINT level, const RECT& area) override;
  void GenerateMips(IDirect3DBaseTexture9& texture) override;
  bool CreateSurface(IDirect3DSurface9& surface) override;
  void DestroySurface(IDirect3DSurface9& surface) override;
  void Flush() override;
  void StateChanging(std::uint32_t groups) override;
  HRESULT Clear(DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;
  HRESULT Draw(DeviceState& state, const DrawCall& call) override;
  HRESULT StretchRect(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                      const RECT& dest_rect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) override;
  HRESULT Present(IDirect3DSurface9& back_buffer) override;

 private:
  void AttachColor(GLenum target, const IDirect3DSurface9& surface);
  void ApplyState(DeviceState& state, const FvfLayout& layout);
  void ApplyTargets(DeviceState& state);
  void ApplyLayout(const FvfLayout& layout);
  void ApplyVertexUniforms(const DeviceState& state);
  void ApplyLights(const DeviceState& state);
  void ApplyPixelUniforms(const DeviceState& state);
  void SetupAttributes(const FvfLayout& layout, UINT stride, std::size_t base);
  std::size_t Stream(GLuint buffer, GLenum target, std::size_t& offset, std::size_t& capacity, const void* data,
                     std::size_t size);
  void Submit(GLenum mode, const FvfLayout& layout, UINT stride, const std::uint8_t* vertices, std::size_t vertex_bytes,
              const std::uint32_t* indices, std::size_t index_count);
  void SetScissorGl(bool on);

  Functions f_;
  ContextHooks hooks_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_draw_ = 0, fbo_read_ = 0, fbo_blit_ = 0;
  GLuint samplers_[kShaderStages] = {};
  std::size_t vbo_offset_ = 0, vbo_capacity_ = 0, ibo_offset_ = 0, ibo_capacity_ = 0;
  Uniforms u_{};
  DWORD applied_fvf_ = 0xFFFFFFFFu;
  bool target_has_alpha_ = true;
  bool target_has_depth_ = false;
  bool target_has_stencil_ = false;
  UINT target_width_ = 0, target_height_ = 0;
  bool scissor_on_ = false;
  std::uint32_t pending_dirty_ = 0;
  GLuint bound_textures_[2 * kShaderStages] = {};  // GL textures bound on units 0..3 (2D), 4..7 (cube)
  GLint has_texture_[kShaderStages] = {-1, -1, -1, -1};  // groups GL state was changed behind the device's back (copies, present)

  // Held-back draws from user memory with equal state.
  std::vector<std::uint8_t> batch_vertices_;
  std::vector<std::uint32_t> batch_indices_;
  FvfLayout batch_layout_;
  UINT batch_stride_ = 0;
  GLenum batch_mode_ = GL_TRIANGLES;
  std::vector<std::uint32_t> scratch_indices_;

  // A batch carried across changes of stage 0's texture: each vertex names its texture's unit.
  bool CarryTextureChange(const DeviceState& state, const DrawCall& call, GLenum mode);
  GLuint unit_vbo_ = 0;
  GLint unit_batch_uniform_ = -1;
  bool texture_change_deferred_ = false;
  bool unit_batch_ = false;
  GLuint batch_first_texture_ = 0;                 // stage 0's texture when the batch began
  const void* batch_other_textures_[kShaderStages - 1] = {};
  std::vector<GLuint> batch_units_;                // GL textures of a unit batch, by unit index
  std::vector<float> batch_vertex_units_;          // unit index of each held vertex
  float current_unit_ = 0.0f;
};


GLuint Compile(Functions& f, GLenum type, const char* source, std::string* error) {
  GLuint shader = f.CreateShader(type);
  f.ShaderSource(shader, 1, &source, nullptr);
  f.CompileShader(shader);
  GLint ok = 0;
  f.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    f.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    f.DeleteShader(shader);
    return 0;
  }
  return shader;
}

bool GlBackend::Init(std::string* error) {
  const char* missing = nullptr;
  if (!f_.Load(hooks_.lookup, &missing)) {
    if (error) *error = std::string("OpenGL function missing: ") + (missing ? missing : "?");
    return false;
  }
  GLuint vs = Compile(f_, GL_VERTEX_SHADER, kFixedFunctionVertexShader, error);
  if (!vs) return false;
  GLuint fs = Compile(f_, GL_FRAGMENT_SHADER, kFixedFunctionFragmentShader, error);
  if (!fs) {
    f_.DeleteShader(vs);
    return false;
  }
  program_ = f_.CreateProgram();
  f_.AttachShader(program_, vs);
  f_.AttachShader(program_, fs);
  const char* names[] = {"a_position", "a_normal", "a_diffuse", "a_specular", "a_psize",
                         "a_tex0",     "a_tex1",   "a_tex2",    "a_tex3",     "a_unit"};
  for (GLuint i = 0; i < 10; ++i) f_.BindAttribLocation(program_, i, names[i]);
  f_.BindFragDataLocation(program_, 0, "frag_color");
  f_.LinkProgram(program_);
  f_.DeleteShader(vs);
  f_.DeleteShader(fs);
  GLint ok = 0;
  f_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096] = {};
    f_.GetProgramInfoLog(program_, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not link: ") + log;
    return false;
  }
  f_.UseProgram(program_);
  auto loc = [&](const char* n) { return f_.GetUniformLocation(program_, n); };
  u_ = Uniforms{loc("u_pretransformed"), loc("u_viewport"), loc("u_depth_range"), loc("u_world"), loc("u_view"),
                loc("u_projection"), loc("u_normal_matrix"), loc("u_has_diffuse"), loc("u_has_specular"),
                loc("u_has_psize"), loc("u_point_size"), loc("u_tex_size"), loc("u_lighting"), loc("u_normalize"),
                loc("u_local_viewer"), loc("u_specular_enable"), loc("u_color_vertex"), loc("u_material_source"),
                loc("u_global_ambient"), loc("u_mat_diffuse"), loc("u_mat_ambient"), loc("u_mat_specular"),
                loc("u_mat_emissive"), loc("u_mat_power"), loc("u_light_count"), loc("u_light_type"),
                loc("u_light_diffuse"), loc("u_light_specular"), loc("u_light_ambient"), loc("u_light_position"),
                loc("u_light_direction"), loc("u_light_range"), loc("u_light_atten"), loc("u_fog_vertex_mode"),
                loc("u_range_fog"), loc("u_fog_params"), loc("u_tci"), loc("u_tex_matrix"), loc("u_clip_enable"),
                loc("u_clip_plane"), loc("u_texture"), loc("u_has_texture"), loc("u_color_op"), loc("u_alpha_op"),
                loc("u_result_arg"), loc("u_stage_constant"), loc("u_texture_factor"), loc("u_specular_enable"),
                loc("u_alpha_test"), loc("u_alpha_ref"), loc("u_fog_enable"), loc("u_fog_table_mode"),
                loc("u_fog_use_w"), loc("u_fog_params"), loc("u_fog_color")};
  const GLint units[kShaderStages] = {0, 1, 2, 3};
  f_.Uniform1iv(u_.texture, kShaderStages, units);
  const GLint batch_units[kBatchUnits] = {8, 9, 10, 11, 12, 13, 14, 15};
  f_.Uniform1iv(f_.GetUniformLocation(program_, "u_batch"), kBatchUnits, batch_units);
  unit_batch_uniform_ = f_.GetUniformLocation(program_, "u_unit_batch");
  const GLint cube_units[kShaderStages] = {4, 5, 6, 7};
  f_.Uniform1iv(f_.GetUniformLocation(program_, "u_cube"), kShaderStages, cube_units);

  f_.GenVertexArrays(1, &vao_);
  f_.BindVertexArray(vao_);
  f_.GenBuffers(1, &vbo_);
  f_.GenBuffers(1, &ibo_);
  f_.GenBuffers(1, &unit_vbo_);
  f_.DisableVertexAttribArray(kAttrUnit);
  f_.VertexAttrib4f(kAttrUnit, 0, 0, 0, 1);
  f_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  f_.GenFramebuffers(1, &fbo_draw_);
  f_.GenFramebuffers(1, &fbo_read_);
  f_.GenFramebuffers(1, &fbo_blit_);
  f_.GenSamplers(kShaderStages, samplers_);
  for (GLuint i = 0; i < kShaderStages; ++i) {
    f_.BindSampler(i, samplers_[i]);
    f_.BindSampler(kShaderStages + i, samplers_[i]);
  }
  for (GLuint i = 0; i < kBatchUnits; ++i) f_.BindSampler(kBatchFirstUnit + i, samplers_[0]);
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  f_.FrontFace(GL_CCW);
  f_.Enable(GL_PROGRAM_POINT_SIZE);
  f_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  f_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  while (f_.GetError() != GL_NO_ERROR) {
  }
  return true;
}

GlBackend::~GlBackend() {
  if (!f_.DeleteProgram) return;
  f_.DeleteProgram(program_);
  f_.DeleteVertexArrays(1, &vao_);
  f_.DeleteBuffers(1, &vbo_);
  f_.DeleteBuffers(1, &ibo_);
  f_.DeleteBuffers(1, &unit_vbo_);
  f_.DeleteFramebuffers(1, &fbo_draw_);
  f_.DeleteFramebuffers(1, &fbo_read_);
  f_.DeleteFramebuffers(1, &fbo_blit_);
  f_.DeleteSamplers(kShaderStages, samplers_);
}

// Objects.

GLenum TargetOf(const IDirect3DBaseTexture9& t) {
  return t.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

GLenum FaceTarget(const IDirect3DBaseTexture9& t, UINT face) {
  return t.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

bool GlBackend::CreateTexture(IDirect3DBaseTexture9& texture) {
  Flush();
  const TexelFormat tf = GlFormatOf(texture.Format());
  const GLenum target = TargetOf(texture);
  GLuint name = 0;
  f_.GenTextures(1, &name);
  f_.ActiveTexture(GL_TEXTURE0 + 15);
  f_.BindTexture(target, name);
  for (UINT face = 0; face < texture.FaceCount(); ++face) {
    for (UINT i = 0; i < texture.GetLevelCount(); ++i) {
      const auto& d = texture.Surface(face, i)->Desc();
      f_.TexImage2D(FaceTarget(texture, face), static_cast<GLint>(i), tf.internal, static_cast<GLsizei>(d.Width),
                    static_cast<GLsizei>(d.Height), 0, tf.format, tf.type, nullptr);
    }
  }
  f_.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount()) - 1);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_R, tf.swizzle[0]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_G, tf.swizzle[1]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_B, tf.swizzle[2]);
  f_.TexParameteri(target, GL_TEXTURE_SWIZZLE_A, tf.swizzle[3]);
  texture.backend_handle = name;
  if (f_.GetError() != GL_NO_ERROR) {
    f_.DeleteTextures(1, &name);
    texture.backend_handle = 0;
    return false;
  }
  return true;
}

void GlBackend::DestroyTexture(IDirect3DBaseTexture9& texture) {
  if (!texture.backend_handle) return;
  Flush();
  GLuint name = texture.backend_handle;
  f_.DeleteTextures(1, &name);
  for (GLuint& b : bound_textures_)
    if (b == name) b = 0;
  texture.backend_handle = 0;
}

void GlBackend::UploadTexture(IDirect3DBaseTexture9& texture, UINT face, UINT level, const RECT& area) {
  if (!texture.backend_handle) return;
  Flush();
  IDirect3DSurface9* s = texture.Surface(face, level);
  const TexelFormat tf = GlFormatOf(texture.Format());
  const UINT bpp = d3d9::FormatBytes(texture.Format());
  f_.ActiveTexture(GL_TEXTURE0 + 15);
  f_.BindTexture(TargetOf(texture), texture.backend_handle);
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(s->Desc().Width));
  const std::uint8_t* src = s->Memory().data() + static_cast<std::size_t>(area.top) * s->Pitch() +
                            static_cast<std::size_t>(area.left) * bpp;
  f_.TexSubImage2D(FaceTarget(texture, face), static_cast<GLint>(level), area.left, area.top,
                   area.right - area.left, area.bottom - area.top, tf.format, tf.type, src);
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlBackend::GenerateMips(IDirect3DBaseTexture9& texture) {
  if (!texture.backend_handle) return;
  Flush();
  f_.ActiveTexture(GL_TEXTURE0 + 15);
  f_.BindTexture(TargetOf(texture), texture.backend_handle);
  f_.GenerateMipmap(TargetOf(texture));
}

bool GlBackend::CreateSurface(IDirect3DSurface9& surface) {
  Flush();
  const auto& d = surface.Desc();
  if (surface.Kind() == SurfaceKind::kDepthStencil) {
    GLuint rb = 0;
    f_.GenRenderbuffers(1, &rb);
    f_.BindRenderbuffer(GL_RENDERBUFFER, rb);
    f_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(d.Width),
                           static_cast<GLsizei>(d.Height));
    surface.backend_handle = rb;
  } else {
    const TexelFormat tf = GlFormatOf(d.Format);
    GLuint name = 0;
    f_.GenTextures(1, &name);
    f_.ActiveTexture(GL_TEXTURE0 + 15);
    f_.BindTexture(GL_TEXTURE_2D, name);
    f_.TexImage2D(GL_TEXTURE_2D, 0, tf.internal, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), 0,
                  tf.format, tf.type, nullptr);
    f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    surface.backend_handle = name;
  }
  return f_.GetError() == GL_NO_ERROR;
}

void GlBackend::DestroySurface(IDirect3DSurface9& surface) {
  if (!surface.backend_handle) return;
  Flush();
  GLuint name = surface.backend_handle;
  if (surface.Kind() == SurfaceKind::kDepthStencil)
    f_.DeleteRenderbuffers(1, &name);
  else
    f_.DeleteTextures(1, &name);
  surface.backend_handle = 0;
}

void GlBackend::AttachColor(GLenum target, const IDirect3DSurface9& surface) {
  if (surface.Kind() == SurfaceKind::kTextureLevel) {
    f_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, FaceTarget(*surface.Container(), surface.Face()),
                            surface.Container()->backend_handle, static_cast<GLint>(surface.Level()));
  } else {
    f_.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.backend_handle, 0);
  }
}

// State.

void GlBackend::SetScissorGl(bool on) {
  if (on == scissor_on_) return;
  scissor_on_ = on;
  if (on)
    f_.Enable(GL_SCISSOR_TEST);
  else
    f_.Disable(GL_SCISSOR_TEST);
}

void GlBackend::ApplyTargets(DeviceState& s) {
  if (!(s.dirty & d3d9::kDirtyTargets)) return;
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  if (s.render_target) {
    AttachColor(GL_FRAMEBUFFER, *s.render_target);
    target_has_alpha_ = FormatHasAlpha(s.render_target->Desc().Format);
    target_width_ = s.render_target->Desc().Width;
    target_height_ = s.render_target->Desc().Height;
  }
  f_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                             s.depth_stencil ? s.depth_stencil->backend_handle : 0);
  target_has_depth_ = s.depth_stencil != nullptr;
  target_has_stencil_ = s.depth_stencil && d3d9::StencilBits(s.depth_stencil->Desc().Format) > 0;
  f_.DrawBuffer(GL_COLOR_ATTACHMENT0);
  s.dirty &= ~d3d9::kDirtyTargets;
  s.dirty |= d3d9::kDirtyRaster | d3d9::kDirtyDepth | d3d9::kDirtyStencil | d3d9::kDirtyViewport | d3d9::kDirtyScissor;
}

void GlBackend::ApplyLayout(const FvfLayout& layout) {
  if (layout.fvf == applied_fvf_) return;
  applied_fvf_ = layout.fvf;
  f_.Uniform1i(u_.pretransformed, layout.pretransformed ? 1 : 0);
  f_.Uniform1i(u_.has_diffuse, layout.diffuse >= 0);
  f_.Uniform1i(u_.has_specular, layout.specular >= 0);
  f_.Uniform1i(u_.has_psize, layout.point_size >= 0);
  const GLint sizes[4] = {static_cast<GLint>(layout.tex_size[0]), static_cast<GLint>(layout.tex_size[1]),
                          static_cast<GLint>(layout.tex_size[2]), static_cast<GLint>(layout.tex_size[3])};
  f_.Uniform4iv(u_.tex_size, 1, sizes);
}

void GlBackend::ApplyVertexUniforms(const DeviceState& s) {
  f_.UniformMatrix4fv(u_.world, 1, GL_TRUE, &s.world[0].m[0][0]);
  f_.UniformMatrix4fv(u_.view, 1, GL_TRUE, &s.view.m[0][0]);
  f_.UniformMatrix4fv(u_.projection, 1, GL_TRUE, &s.projection.m[0][0]);
  const D3DMATRIX nm = NormalMatrix(Mul(s.world[0], s.view));
  f_.UniformMatrix4fv(u_.normal_matrix, 1, GL_TRUE, &nm.m[0][0]);
  const auto& r = s.render;
  f_.Uniform1i(u_.lighting, r[D3DRS_LIGHTING] != 0);
  f_.Uniform1i(u_.normalize, r[D3DRS_NORMALIZENORMALS] != 0);
  f_.Uniform1i(u_.local_viewer, r[D3DRS_LOCALVIEWER] != 0);
  f_.Uniform1i(u_.specular_enable_v, r[D3DRS_SPECULARENABLE] != 0);
  f_.Uniform1i(u_.color_vertex, r[D3DRS_COLORVERTEX] != 0);
  const GLint sources[4] = {static_cast<GLint>(r[D3DRS_DIFFUSEMATERIALSOURCE]),
                            static_cast<GLint>(r[D3DRS_AMBIENTMATERIALSOURCE]),
                            static_cast<GLint>(r[D3DRS_SPECULARMATERIALSOURCE]),
                            static_cast<GLint>(r[D3DRS_EMISSIVEMATERIALSOURCE])};
  f_.Uniform4iv(u_.material_source, 1, sources);
  f_.Uniform1f(u_.point_size, AsFloat(r[D3DRS_POINTSIZE]));
  // Table fog wins over vertex fog; without either the vertex's specular alpha is the fog factor.
  f_.Uniform1i(u_.fog_vertex_mode, r[D3DRS_FOGTABLEMODE] == D3DFOG_NONE ? static_cast<GLint>(r[D3DRS_FOGVERTEXMODE]) : 0);
  f_.Uniform1i(u_.range_fog, r[D3DRS_RANGEFOGENABLE] != 0);
  const float fog[4] = {AsFloat(r[D3DRS_FOGSTART]), AsFloat(r[D3DRS_FOGEND]), AsFloat(r[D3DRS_FOGDENSITY]), 0};
  f_.Uniform4fv(u_.fog_params_v, 1, fog);
  GLint tci[kShaderStages * 4];
  float matrices[kShaderStages * 16];
  for (int i = 0; i < kShaderStages; ++i) {
    const DWORD index = s.stage[i][D3DTSS_TEXCOORDINDEX];
    const DWORD flags = s.stage[i][D3DTSS_TEXTURETRANSFORMFLAGS];
    tci[i * 4 + 0] = static_cast<GLint>(index & 0xFFFF);
    tci[i * 4 + 1] = static_cast<GLint>(index >> 16);
    tci[i * 4 + 2] = static_cast<GLint>(flags & 0xFF);
    tci[i * 4 + 3] = (flags & D3DTTFF_PROJECTED) ? 1 : 0;
    std::memcpy(matrices + i * 16, &s.texture_transform[i].m[0][0], 64);
  }
  f_.Uniform4iv(u_.tci, kShaderStages, tci);
  f_.UniformMatrix4fv(u_.tex_matrix, kShaderStages, GL_TRUE, matrices);
}

void GlBackend::ApplyLights(const DeviceState& s) {
  float ambient[4];
  ColorToFloats(s.render[D3DRS_AMBIENT], ambient);
  f_.Uniform4fv(u_.global_ambient, 1, ambient);
  const auto& m = s.material;
  f_.Uniform4fv(u_.mat_diffuse, 1, &m.Diffuse.r);
  f_.Uniform4fv(u_.mat_ambient, 1, &m.Ambient.r);
  f_.Uniform4fv(u_.mat_specular, 1, &m.Specular.r);
  f_.Uniform4fv(u_.mat_emissive, 1, &m.Emissive.r);
  f_.Uniform1f(u_.mat_power, m.Power);
  GLint type[32] = {};
  float diffuse[32] = {}, specular[32] = {}, amb[32] = {}, position[32] = {}, direction[32] = {}, range[32] = {},
        atten[32] = {};
  int n = 0;
  const D3DMATRIX& v = s.view;
  for (const auto& [index, slot] : s.lights) {
    if (!slot.enabled || n >= kShaderLights) continue;
    const D3DLIGHT9& l = slot.light;
    type[n * 4] = static_cast<GLint>(l.Type);
    std::memcpy(diffuse + n * 4, &l.Diffuse, 16);
    std::memcpy(specular + n * 4, &l.Specular, 16);
    std::memcpy(amb + n * 4, &l.Ambient, 16);
    const D3DVECTOR& p = l.Position;
    position[n * 4 + 0] = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
    position[n * 4 + 1] = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
    position[n * 4 + 2] = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
    const D3DVECTOR& d = l.Direction;
    float dx = d.x * v._11 + d.y * v._21 + d.z * v._31;
    float dy = d.x * v._12 + d.y * v._22 + d.z * v._32;
    float dz = d.x * v._13 + d.y * v._23 + d.z * v._33;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0) dx /= len, dy /= len, dz /= len;
    direction[n * 4 + 0] = dx, direction[n * 4 + 1] = dy, direction[n * 4 + 2] = dz;
    range[n * 4 + 0] = l.Type == D3DLIGHT_DIRECTIONAL ? 1e30f : l.Range;
    range[n * 4 + 1] = l.Falloff;
    range[n * 4 + 2] = std::cos(l.Theta * 0.5f);
    range[n * 4 + 3] = std::cos(l.Phi * 0.5f);
    atten[n * 4 + 0] = l.Attenuation0, atten[n * 4 + 1] = l.Attenuation1, atten[n * 4 + 2] = l.Attenuation2;
    ++n;
  }
  f_.Uniform1i(u_.light_count, n);
  if (n == 0) return;
  f_.Uniform4iv(u_.light_type, n, type);
  f_.Uniform4fv(u_.light_diffuse, n, diffuse);
  f_.Uniform4fv(u_.light_specular, n, specular);
  f_.Uniform4fv(u_.light_ambient, n, amb);
  f_.Uniform4fv(u_.light_position, n, position);
  f_.Uniform4fv(u_.light_direction, n, direction);
  f_.Uniform4fv(u_.light_range, n, range);
  f_.Uniform4fv(u_.light_atten, n, atten);
}

void GlBackend::ApplyPixelUniforms(const DeviceState& s) {
  GLint color[kShaderStages * 4], alpha[kShaderStages * 4], result[kShaderStages];
  float constants[kShaderStages * 4];
  for (int i = 0; i < kShaderStages; ++i) {
    const auto& t = s.stage[i];
    color[i * 4 + 0] = static_cast<GLint>(t[D3DTSS_COLOROP]);
    color[i * 4 + 1] = static_cast<GLint>(t[D3DTSS_COLORARG1]);
    color[i * 4 + 2] = static_cast<GLint>(t[D3DTSS_COLORARG2]);
    color[i * 4 + 3] = static_cast<GLint>(t[D3DTSS_COLORARG0]);
    alpha[i * 4 + 0] = static_cast<GLint>(t[D3DTSS_ALPHAOP]);
    alpha[i * 4 + 1] = static_cast<GLint>(t[D3DTSS_ALPHAARG1]);
    alpha[i * 4 + 2] = static_cast<GLint>(t[D3DTSS_ALPHAARG2]);
    alpha[i * 4 + 3] = static_cast<GLint>(t[D3DTSS_ALPHAARG0]);
    result[i] = static_cast<GLint>(t[D3DTSS_RESULTARG]);
    ColorToFloats(t[D3DTSS_CONSTANT], constants + i * 4);
  }
  f_.Uniform4iv(u_.color_op, kShaderStages, color);
  f_.Uniform4iv(u_.alpha_op, kShaderStages, alpha);
  f_.Uniform4iv(u_.result_arg, 1, result);
  f_.Uniform4fv(u_.stage_constant, kShaderStages, constants);
  const auto& r = s.render;
  float c[4];
  ColorToFloats(r[D3DRS_TEXTUREFACTOR], c);
  f_.Uniform4fv(u_.texture_factor, 1, c);
  f_.Uniform1i(u_.specular_enable, r[D3DRS_SPECULARENABLE] != 0);
  f_.Uniform1i(u_.alpha_test, r[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(r[D3DRS_ALPHAFUNC]) : 0);
  f_.Uniform1f(u_.alpha_ref, static_cast<float>(r[D3DRS_ALPHAREF] & 0xFF));
  f_.Uniform1i(u_.fog_enable, r[D3DRS_FOGENABLE] != 0);
  f_.Uniform1i(u_.fog_table_mode, static_cast<GLint>(r[D3DRS_FOGTABLEMODE]));
  f_.Uniform1i(u_.fog_use_w, s.projection._34 != 0.0f);
  const float fog[4] = {AsFloat(r[D3DRS_FOGSTART]), AsFloat(r[D3DRS_FOGEND]), AsFloat(r[D3DRS_FOGDENSITY]), 0};
  f_.Uniform4fv(u_.fog_params, 1, fog);
  ColorToFloats(r[D3DRS_FOGCOLOR], c);
  f_.Uniform4fv(u_.fog_color, 1, c);
}

void GlBackend::ApplyState(DeviceState& s, const FvfLayout& layout) {
  ApplyTargets(s);
  ApplyLayout(layout);
  const std::uint32_t d = s.dirty;
  const auto& r = s.render;
  if (d & d3d9::kDirtyBlend) {
    if (r[D3DRS_ALPHABLENDENABLE]) {
      f_.Enable(GL_BLEND);
      DWORD src = r[D3DRS_SRCBLEND], dst = r[D3DRS_DESTBLEND];
      if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
      if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
      DWORD src_a = src, dst_a = dst, op_a = r[D3DRS_BLENDOP];
      if (r[D3DRS_SEPARATEALPHABLENDENABLE]) src_a = r[D3DRS_SRCBLENDALPHA], dst_a = r[D3DRS_DESTBLENDALPHA], op_a = r[D3DRS_BLENDOPALPHA];
      f_.BlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(src_a), BlendFactor(dst_a));
      f_.BlendEquationSeparate(BlendOp(r[D3DRS_BLENDOP]), BlendOp(op_a));
      float c[4];
      ColorToFloats(r[D3DRS_BLENDFACTOR], c);
      f_.BlendColor(c[0], c[1], c[2], c[3]);
    } else {
      f_.Disable(GL_BLEND);
    }
  }
  if (d & d3d9::kDirtyDepth) {
    if (r[D3DRS_ZENABLE] && target_has_depth_) {
      f_.Enable(GL_DEPTH_TEST);
      f_.DepthFunc(CompareFunc(r[D3DRS_ZFUNC]));
    } else {
      f_.Disable(GL_DEPTH_TEST);
    }
    f_.DepthMask(r[D3DRS_ZWRITEENABLE] && r[D3DRS_ZENABLE] ? GL_TRUE : GL_FALSE);
    const float bias = AsFloat(r[D3DRS_DEPTHBIAS]), slope = AsFloat(r[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
      f_.Enable(GL_POLYGON_OFFSET_FILL);
      f_.PolygonOffset(slope, bias * 16777215.0f);
    } else {
      f_.Disable(GL_POLYGON_OFFSET_FILL);
    }
  }
  if (d & d3d9::kDirtyStencil) {
    if (r[D3DRS_STENCILENABLE] && target_has_stencil_) {
      f_.Enable(GL_STENCIL_TEST);
      f_.StencilFunc(CompareFunc(r[D3DRS_STENCILFUNC]), static_cast<GLint>(r[D3DRS_STENCILREF] & 0xFF),
                     r[D3DRS_STENCILMASK]);
      f_.StencilOp(StencilOpOf(r[D3DRS_STENCILFAIL]), StencilOpOf(r[D3DRS_STENCILZFAIL]),
                   StencilOpOf(r[D3DRS_STENCILPASS]));
      f_.StencilMask(r[D3DRS_STENCILWRITEMASK]);
    } else {
      f_.Disable(GL_STENCIL_TEST);
    }
  }
  if (d & d3d9::kDirtyRaster) {
    const DWORD cull = r[D3DRS_CULLMODE];
    if (cull == D3DCULL_NONE) {
      f_.Disable(GL_CULL_FACE);
    } else {
      // GL rows run top-down here, so a triangle clockwise on screen is counter-clockwise to GL.
      f_.Enable(GL_CULL_FACE);
      f_.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    const DWORD mask = r[D3DRS_COLORWRITEENABLE];
    f_.ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                 (mask & 8) && target_has_alpha_ ? GL_TRUE : GL_FALSE);
    f_.PolygonMode(GL_FRONT_AND_BACK, r[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                      : r[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                             : GL_FILL);
    SetScissorGl(r[D3DRS_SCISSORTESTENABLE] != 0);
  }
  if (d & (d3d9::kDirtyScissor | d3d9::kDirtyRaster)) {
    const RECT& sc = s.scissor;
    const LONG l = std::clamp<LONG>(sc.left, 0, static_cast<LONG>(target_width_));
    const LONG t = std::clamp<LONG>(sc.top, 0, static_cast<LONG>(target_height_));
    const LONG rr = std::clamp<LONG>(sc.right, l, static_cast<LONG>(target_width_));
    const LONG b = std::clamp<LONG>(sc.bottom, t, static_cast<LONG>(target_height_));
    f_.Scissor(l, t, rr - l, b - t);
  }
  if (d & d3d9::kDirtyViewport) {
    const D3DVIEWPORT9& v = s.viewport;
    f_.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                static_cast<GLsizei>(v.Height));
    f_.Uniform4f(u_.viewport, static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                 static_cast<float>(v.Height));
    f_.Uniform4f(u_.depth_range, v.MinZ, v.MaxZ, 0, 0);
  }
  if (d & d3d9::kDirtyVertex) ApplyVertexUniforms(s);
  if (d & d3d9::kDirtyLights) ApplyLights(s);
  if (d & d3d9::kDirtyPixel) ApplyPixelUniforms(s);
  if (d & d3d9::kDirtyClipPlanes) {
    const DWORD enable = r[D3DRS_CLIPPLANEENABLE] & 0x3F;
    f_.Uniform1i(u_.clip_enable, static_cast<GLint>(enable));
    f_.Uniform4fv(u_.clip_plane, kMaxClipPlanes, &s.clip_planes[0][0]);
    for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
      if (enable & (1u << i))
        f_.Enable(GL_CLIP_DISTANCE0 + i);
      else
        f_.Disable(GL_CLIP_DISTANCE0 + i);
    }
  }
  if (d & d3d9::kDirtyTextures) {
    GLint has[kShaderStages];
    for (int i = 0; i < kShaderStages; ++i) {
      const GLuint name = s.textures[i] ? s.textures[i]->backend_handle : 0;
      const bool cube = name && s.textures[i]->GetType() == D3DRTYPE_CUBETEXTURE;
      has[i] = name ? (cube ? 2 : 1) : 0;
      // 2D textures on units 0..3, cube textures on units 4..7.
      const GLuint flat = cube ? 0 : name, round = cube ? name : 0;
      if (flat != bound_textures_[i]) {
        f_.ActiveTexture(GL_TEXTURE0 + i);
        f_.BindTexture(GL_TEXTURE_2D, flat);
        bound_textures_[i] = flat;
      }
      if (round != bound_textures_[kShaderStages + i]) {
        f_.ActiveTexture(GL_TEXTURE0 + kShaderStages + i);
        f_.BindTexture(GL_TEXTURE_CUBE_MAP, round);
        bound_textures_[kShaderStages + i] = round;
      }
    }
    if (std::memcmp(has, has_texture_, sizeof has) != 0) {
      std::memcpy(has_texture_, has, sizeof has);
      f_.Uniform4iv(u_.has_texture, 1, has);
    }
  }
  if (d & d3d9::kDirtySamplers) {
    for (int i = 0; i < kShaderStages; ++i) {
      const auto& sm = s.sampler[i];
      f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, AddressMode(sm[D3DSAMP_ADDRESSU]));
      f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, AddressMode(sm[D3DSAMP_ADDRESSV]));
      f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_R, AddressMode(sm[D3DSAMP_ADDRESSW]));
      const DWORD mag = sm[D3DSAMP_MAGFILTER];
      f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER,
                           mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
      f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, MinFilter(sm[D3DSAMP_MINFILTER], sm[D3DSAMP_MIPFILTER]));
      f_.SamplerParameterf(samplers_[i], GL_TEXTURE_MIN_LOD, static_cast<float>(sm[D3DSAMP_MAXMIPLEVEL]));
      f_.SamplerParameterf(samplers_[i], GL_TEXTURE_LOD_BIAS, AsFloat(sm[D3DSAMP_MIPMAPLODBIAS]));
      float border[4];
      ColorToFloats(sm[D3DSAMP_BORDERCOLOR], border);
      f_.SamplerParameterfv(samplers_[i], GL_TEXTURE_BORDER_COLOR, border);
    }
  }
  s.dirty = 0;
}

// Drawing.

std::size_t GlBackend::Stream(GLuint buffer, GLenum target, std::size_t& offset, std::size_t& capacity,
                              const void* data, std::size_t size) {
  // A fresh store for every submission: draws still reading the previous one keep it, so nothing
  // waits and no driver copies a buffer in use (Mesa's llvmpipe would copy a whole ring buffer).
  f_.BindBuffer(target, buffer);
  f_.BufferData(target, static_cast<GLsizeiptr>(size), data, GL_STREAM_DRAW);
  offset = 0;
  capacity = size;
  return 0;
}

void GlBackend::SetupAttributes(const FvfLayout& l, UINT stride, std::size_t base) {
  auto ptr = [&](int offset) { return reinterpret_cast<const void*>(base + static_cast<std::size_t>(offset)); };
  const GLsizei st = static_cast<GLsizei>(stride);
  f_.EnableVertexAttribArray(kAttrPosition);
  f_.VertexAttribPointer(kAttrPosition, static_cast<GLint>(l.position_size), GL_FLOAT, GL_FALSE, st, ptr(0));
  auto optional = [&](GLuint slot, int offset, GLint size, GLenum type, GLboolean norm, float d0, float d1, float d2,
                      float d3) {
    if (offset >= 0) {
      f_.EnableVertexAttribArray(slot);
      f_.VertexAttribPointer(slot, size, type, norm, st, ptr(offset));
    } else {
      f_.DisableVertexAttribArray(slot);
      f_.VertexAttrib4f(slot, d0, d1, d2, d3);
    }
  };
  optional(kAttrNormal, l.normal, 3, GL_FLOAT, GL_FALSE, 0, 0, 0, 0);
  optional(kAttrDiffuse, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 1, 1, 1, 1);
  optional(kAttrSpecular, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 0, 0, 0, 0);
  optional(kAttrPointSize, l.point_size, 1, GL_FLOAT, GL_FALSE, 1, 0, 0, 0);
  for (UINT i = 0; i < 4; ++i)
    optional(kAttrTex0 + i, i < l.tex_count ? l.tex_offset[i] : -1, static_cast<GLint>(l.tex_size[i]), GL_FLOAT,
             GL_FALSE, 0, 0, 0, 1);
}

void GlBackend::Submit(GLenum mode, const FvfLayout& layout, UINT stride, const std::uint8_t* vertices,
                       std::size_t vertex_bytes, const std::uint32_t* indices, std::size_t index_count) {
  const std::size_t vbase = Stream(vbo_, GL_ARRAY_BUFFER, vbo_offset_, vbo_capacity_, vertices, vertex_bytes);
  const std::size_t ibase =
      Stream(ibo_, GL_ELEMENT_ARRAY_BUFFER, ibo_offset_, ibo_capacity_, indices, index_count * 4);
  SetupAttributes(layout, stride, vbase);
  f_.DrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(ibase));
  ++stats_.submitted;
}

void GlBackend::StateChanging(std::uint32_t groups) {
  // A change of textures alone may be carried inside a batch of draws from user memory: the next
  // draw decides (CarryTextureChange); anything else sends the held draws now.
  if (groups == d3d9::kDirtyTextures && !batch_indices_.empty()) {
    texture_change_deferred_ = true;
    return;
  }
  Flush();
}

void GlBackend::Flush() {
  texture_change_deferred_ = false;
  if (batch_indices_.empty()) return;
  if (unit_batch_) {
    for (std::size_t k = 0; k < batch_units_.size(); ++k) {
      f_.ActiveTexture(GL_TEXTURE0 + kBatchFirstUnit + static_cast<GLenum>(k));
      f_.BindTexture(GL_TEXTURE_2D, batch_units_[k]);
    }
    f_.Uniform1i(unit_batch_uniform_, 1);
    f_.BindBuffer(GL_ARRAY_BUFFER, unit_vbo_);
    f_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_vertex_units_.size() * sizeof(float)),
                  batch_vertex_units_.data(), GL_STREAM_DRAW);
    f_.EnableVertexAttribArray(kAttrUnit);
    f_.VertexAttribPointer(kAttrUnit, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  Submit(batch_mode_, batch_layout_, batch_stride_, batch_vertices_.data(), batch_vertices_.size(),
         batch_indices_.data(), batch_indices_.size());
  if (unit_batch_) {
    f_.Uniform1i(unit_batch_uniform_, 0);
    f_.DisableVertexAttribArray(kAttrUnit);
    f_.VertexAttrib4f(kAttrUnit, 0, 0, 0, 1);
    // GL's stage 0 binding still holds the batch's first texture: bind the current one again.
    pending_dirty_ |= d3d9::kDirtyTextures;
    unit_batch_ = false;
  }
  batch_vertices_.clear();
  batch_indices_.clear();
  batch_vertex_units_.clear();
  batch_units_.clear();
}

bool GlBackend::CarryTextureChange(const DeviceState& s, const DrawCall& call, GLenum mode) {
  if (!texture_change_deferred_ || s.dirty != d3d9::kDirtyTextures || !call.from_user_memory ||
      call.layout.fvf != batch_layout_.fvf || call.stride != batch_stride_ || mode != batch_mode_ ||
      batch_vertices_.size() > (1u << 20) || !batch_first_texture_)
    return false;
  // Only stage 0 may sample, only its texture may have changed, and it must be a 2D texture.
  if (s.stage[1][D3DTSS_COLOROP] != D3DTOP_DISABLE) return false;
  for (int i = 1; i < kShaderStages; ++i)
    if (batch_other_textures_[i - 1] != s.textures[i]) return false;
  const IDirect3DBaseTexture9* t = s.textures[0];
  if (!t || !t->backend_handle || t->GetType() != D3DRTYPE_TEXTURE) return false;
  if (!unit_batch_) {
    unit_batch_ = true;
    batch_units_.assign(1, batch_first_texture_);
    batch_vertex_units_.assign(batch_vertices_.size() / batch_stride_, 0.0f);
  }
  auto it = std::find(batch_units_.begin(), batch_units_.end(), t->backend_handle);
  if (it == batch_units_.end()) {
    if (batch_units_.size() >= static_cast<std::size_t>(kBatchUnits)) return false;
    batch_units_.push_back(t->backend_handle);
    it = batch_units_.end() - 1;
  }
  current_unit_ = static_cast<float>(it - batch_units_.begin());
  return true;
}

HRESULT GlBackend::Draw(DeviceState& state, const DrawCall& call) {
  ++stats_.draws;
  stats_.primitives += call.primitive_count;
  state.dirty |= pending_dirty_;
  pending_dirty_ = 0;
  const GLenum mode = ModeOf(call.type);
  if (!batch_indices_.empty() && CarryTextureChange(state, call, mode)) {
    // The held draws and this one go out together; GL's bindings stay as the batch began.
    state.dirty = 0;
    texture_change_deferred_ = false;
  } else if (!batch_indices_.empty() &&
             (state.dirty != 0 || call.layout.fvf != batch_layout_.fvf || call.stride != batch_stride_ ||
              mode != batch_mode_ || !call.from_user_memory || batch_vertices_.size() > (1u << 20))) {
    Flush();
    state.dirty |= pending_dirty_;
    pending_dirty_ = 0;
  }
  texture_change_deferred_ = false;
  if (state.dirty) ApplyState(state, call.layout);

  // The vertices the draw addresses: all of them for a plain draw, min..max index for an indexed one.
  std::uint32_t lo = 0, hi = call.vertex_count ? call.vertex_count - 1 : 0;
  if (call.indices) {
    lo = 0xFFFFFFFFu, hi = 0;
    for (UINT i = 0; i < call.index_count; ++i) {
      const std::uint32_t v = call.Index(i);
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    if (call.index_count == 0) return D3D_OK;
  }
  const std::size_t bytes = static_cast<std::size_t>(hi - lo + 1) * call.stride;
  const std::uint8_t* first = call.vertices + static_cast<std::size_t>(lo) * call.stride;

  if (call.from_user_memory) {
    if (batch_indices_.empty()) {
      // A new batch: remember what stage 0..3 held, for carrying texture changes later.
      batch_first_texture_ = state.textures[0] && state.textures[0]->GetType() == D3DRTYPE_TEXTURE
                                 ? state.textures[0]->backend_handle
                                 : 0;
      for (int i = 1; i < kShaderStages; ++i) batch_other_textures_[i - 1] = state.textures[i];
      current_unit_ = 0.0f;
    }
    const std::uint32_t base = static_cast<std::uint32_t>(batch_vertices_.size() / call.stride);
    if (unit_batch_) batch_vertex_units_.insert(batch_vertex_units_.end(), hi - lo + 1, current_unit_);
    batch_layout_ = call.layout;
    batch_stride_ = call.stride;
    batch_mode_ = mode;
    batch_vertices_.insert(batch_vertices_.end(), first, first + bytes);
    AppendListIndices(call, base - lo, batch_indices_);
    return D3D_OK;
  }
  scratch_indices_.clear();
  AppendListIndices(call, 0u - lo, scratch_indices_);
  Submit(mode, call.layout, call.stride, first, bytes, scratch_indices_.data(), scratch_indices_.size());
  return D3D_OK;
}

HRESULT GlBackend::Clear(DeviceState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) {
  Flush();
  ++stats_.clears;
  s.dirty |= pending_dirty_;
  pending_dirty_ = 0;
  if (s.dirty & d3d9::kDirtyTargets) ApplyTargets(s);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColorToFloats(color, c);
    f_.ClearColor(c[0], c[1], c[2], target_has_alpha_ ? c[3] : 1.0f);
    f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && target_has_depth_) {
    f_.ClearDepth(std::clamp(z, 0.0f, 1.0f));
    f_.DepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) && target_has_stencil_) {
    f_.ClearStencil(static_cast<GLint>(stencil & 0xFF));
    f_.StencilMask(0xFF);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // The cleared area: each rectangle (or the viewport) inside the viewport and the scissor rectangle.
  const D3DVIEWPORT9& v = s.viewport;
  RECT area{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
            static_cast<LONG>(v.Y + v.Height)};
  if (s.render[D3DRS_SCISSORTESTENABLE]) {
    area.left = std::max(area.left, s.scissor.left), area.top = std::max(area.top, s.scissor.top);
    area.right = std::min(area.right, s.scissor.right), area.bottom = std::min(area.bottom, s.scissor.bottom);
  }
  SetScissorGl(true);
  const DWORD n = count ? count : 1;
  for (DWORD i = 0; i < n && mask; ++i) {
    RECT r = area;
    if (count) {
      r.left = std::max(r.left, rects[i].x1), r.top = std::max(r.top, rects[i].y1);
      r.right = std::min(r.right, rects[i].x2), r.bottom = std::min(r.bottom, rects[i].y2);
    }
    if (r.right <= r.left || r.bottom <= r.top) continue;
    f_.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    f_.Clear(mask);
  }
  s.dirty |= d3d9::kDirtyRaster | d3d9::kDirtyScissor | d3d9::kDirtyDepth | d3d9::kDirtyStencil;
  return D3D_OK;
}

HRESULT GlBackend::StretchRect(IDirect3DSurface9& source, const RECT& sr, IDirect3DSurface9& dest, const RECT& dr,
                               D3DTEXTUREFILTERTYPE filter) {
  Flush();
  while (f_.GetError() != GL_NO_ERROR) {
  }
  f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
  AttachColor(GL_READ_FRAMEBUFFER, source);
  f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_blit_);
  AttachColor(GL_DRAW_FRAMEBUFFER, dest);
  const bool scissor = scissor_on_;
  SetScissorGl(false);
  f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f_.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                     filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
  SetScissorGl(scissor);
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  pending_dirty_ |= d3d9::kDirtyRaster;  // the colour mask goes back at the next draw
  return f_.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlBackend::ReadSurface(IDirect3DSurface9& surface, std::uint8_t* rgba) {
  Flush();
  while (f_.GetError() != GL_NO_ERROR) {
  }
  const auto& d = surface.Desc();
  f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
  AttachColor(GL_READ_FRAMEBUFFER, surface);
  f_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  f_.ReadPixels(0, 0, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  if (!FormatHasAlpha(d.Format))
    for (std::size_t i = 3; i < static_cast<std::size_t>(d.Width) * d.Height * 4; i += 4) rgba[i] = 255;
  return f_.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT GlBackend::Present(IDirect3DSurface9& back_buffer) {
  Flush();
  ++stats_.presents;
  int w = 0, h = 0;
  if (hooks_.drawable_size) hooks_.drawable_size(&w, &h);
  if (w > 0 && h > 0) {
    const auto& d = back_buffer.Desc();
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
    AttachColor(GL_READ_FRAMEBUFFER, back_buffer);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool scissor = scissor_on_;
    SetScissorGl(false);
    f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Rows are stored top first; the window's framebuffer has its first row at the bottom.
    const bool same = static_cast<int>(d.Width) == w && static_cast<int>(d.Height) == h;
    f_.BlitFramebuffer(0, 0, static_cast<GLint>(d.Width), static_cast<GLint>(d.Height), 0, h, w, 0,
                       GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    SetScissorGl(scissor);
    f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
    pending_dirty_ |= d3d9::kDirtyRaster;
  }
  if (hooks_.swap) hooks_.swap();
  return D3D_OK;
}

}  // namespace

std::unique_ptr<d3d9::DeviceBackend> MakeGlBackend(const ContextHooks& hooks, std::string* error) {
  if (!hooks.lookup) {
    if (error) *error = "no GL procedure lookup";
    return nullptr;
  }
  auto backend = std::make_unique<GlBackend>(hooks);
  if (!backend->Init(error)) return nullptr;
  return backend;
}

}  // namespace gl
