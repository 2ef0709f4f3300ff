#include "platform/gl/gl_backend.h"

#include <SDL_log.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/format.h"
#include "platform/gl/effect_programs.h"
#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/gl_loader.h"
#include "platform/gl/gl_translate.h"
#include "platform/gl/present_program.h"
#include "platform/gl/primitive_indices.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/program_key.h"
#include "platform/gl/stream_buffer.h"

namespace gl {
namespace {

using d3d9::DeviceState;
using d3d9::DrawCall;
using d3d9::VertexInput;
using d3d9::VertexLayout;

GLenum TargetOf(const IDirect3DBaseTexture9& t) {
  return t.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

GLenum FaceTarget(const IDirect3DBaseTexture9& t, UINT face) {
  return t.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

class GlBackend final : public d3d9::DeviceBackend {
 public:
  explicit GlBackend(const ContextHooks& hooks)
      : hooks_(hooks), programs_(f_), effects_(f_), present_(f_, kScratchUnit) {}
  ~GlBackend() override;
  bool Init(std::string* error);

  const char* Name() const override { return "gl"; }
  bool CreateTexture(IDirect3DBaseTexture9& texture) override;
  void DestroyTexture(IDirect3DBaseTexture9& texture) override;
  void UploadTexture(IDirect3DBaseTexture9& texture, UINT face, UINT level, const RECT& area) override;
  void GenerateMips(IDirect3DBaseTexture9& texture) override;
  bool CreateSurface(IDirect3DSurface9& surface) override;
  void DestroySurface(IDirect3DSurface9& surface) override;
  void DestroyBuffer(D3DBufferResource9& buffer) override;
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
  void ApplyState(DeviceState& state, const VertexLayout& layout);
  void ApplyTargets(DeviceState& state);
  void ApplyTextures(const DeviceState& state);
  void ApplySamplers(const DeviceState& state);
  // Sends the block when it changed and draws with the program its key chooses.
  void SendBlock();
  // Points the attributes at vertices written `base` bytes into the vertex stream. The effect
  // programs read texture sets 0 and 1, tangent and binormal; the fixed-function ones the sets each
  // stage's coordinates come from.
  void SetupAttributes(const VertexLayout& layout, UINT stride, std::size_t base, bool effect);
  // Points the attributes at `base` bytes into `buffer` (the vertex stream's store or a kept buffer's
  // copy) unless they already are, for the layout, stride and program kind of the next draw, which
  // then names its first vertex as a base vertex. Moving the pointers costs a software driver far
  // more than the draw itself (Mesa's llvmpipe revalidates its whole vertex and fragment state), so
  // they move only when what they read changes.
  void PointAttributes(GLuint buffer, std::size_t base, const VertexLayout& layout, UINT stride, bool effect);
  void BindScratch(GLenum target, GLuint texture);
  // Sends the shader inputs of the next draw; false when its effect program does not build (the draw
  // is then skipped).
  bool PrepareProgram();
  void Submit(GLenum mode, const VertexLayout& layout, UINT stride, const std::uint8_t* vertices,
              std::size_t vertex_bytes, const std::uint32_t* indices, std::size_t index_count);
  // Draws a list straight from the GL copies of the kept buffers it reads (made or made again here
  // when the buffer was written since); false when the draw must go through the streams instead
  // (strips and fans, which go out as lists of their own indices).
  bool DrawKept(const DrawCall& call, GLenum mode);
  // The GL buffer holding the buffer's memory as it is now: made at its first draw, filled again
  // after each write.
  GLuint Resident(D3DBufferResource9& buffer, GLenum target);
  void CountStores();
  void SetScissorGl(bool on);

  Functions f_;
  ContextHooks hooks_;
  ProgramCache programs_;
  EffectPrograms effects_;
  PresentProgram present_;              // draws the back buffer into the window
  FixedFunctionProgram program_;        // the fixed-function program in use; none while another one is
  FixedFunctionProgram block_program_;  // the fixed-function program of the block last sent
  bool effect_active_ = false;          // draws go through the state's effect program
  bool effect_ready_ = false;           // and it built
  GLuint vao_ = 0, fbo_draw_ = 0, fbo_read_ = 0, fbo_blit_ = 0;
  // Every submission's vertices, indices and shader inputs go through these rings.
  StreamBuffer vertex_stream_{GL_ARRAY_BUFFER, std::size_t{4} << 20};
  StreamBuffer index_stream_{GL_ELEMENT_ARRAY_BUFFER, std::size_t{1} << 20};
  StreamBuffer block_stream_{GL_UNIFORM_BUFFER, std::size_t{512} << 10};
  // The fixed-function block as each stage reads it, in rings of their own, so that each stage's
  // binding names its ring's last write (or, for the vertex stage, a window that holds it), as the
  // rings' reuse assumes. The vertex ring is a whole number of windows, so none crosses its end.
  static constexpr std::size_t kWindowBytes = kBlockWindow * sizeof(FixedFunctionBlock);
  StreamBuffer vertex_block_stream_{GL_UNIFORM_BUFFER, kWindowBytes * 32};
  StreamBuffer pixel_block_stream_{GL_UNIFORM_BUFFER, std::size_t{256} << 10};
  // The window the vertex stage's binding holds, and the block of it the last draw read.
  std::size_t window_start_ = 0;
  std::uint64_t window_store_ = 0;  // the vertex ring's store count when the window was bound; 0 none
  int window_slot_ = 0;
  // Per program with a fixed-function vertex stage: where its u_ff_slot lives and the value it holds.
  struct ProgramSlot {
    GLint location = -1;
    int slot = -1;
  };
  std::unordered_map<GLuint, ProgramSlot> program_slots_;
  void SendVertexBlock();
  StreamBuffer unit_stream_{GL_ARRAY_BUFFER, std::size_t{256} << 10};
  std::uint64_t counted_stores_ = 0;  // the rings' stores already in the statistics
  // The stores the rings made beyond their first ones (made at their first writes).
  std::uint64_t RingStores() const {
    return vertex_stream_.LaterStores() + index_stream_.LaterStores() + block_stream_.LaterStores() +
           vertex_block_stream_.LaterStores() + pixel_block_stream_.LaterStores() + unit_stream_.LaterStores();
  }
  std::size_t block_align_ = 256;  // where a uniform block may start in its buffer
  GLuint samplers_[kShaderStages] = {};
  // The shader's inputs as the next draw needs them, and as last sent to GL.
  FixedFunctionBlock block_{};
  FixedFunctionBlock sent_block_{};
  bool block_sent_ = false;
  VertexLayout applied_layout_;
  bool layout_applied_ = false;
  // What the attribute pointers read and where: a buffer (the vertex stream's store or a kept
  // buffer's copy) from `base` bytes on.
  struct StoreAttributes {
    bool valid = false;
    GLuint buffer = 0;
    std::size_t base = 0;
    VertexLayout layout;
    UINT stride = 0;
    bool effect = false;
    int tex_sets[kShaderStages] = {};
    bool operator==(const StoreAttributes&) const = default;
  };
  StoreAttributes store_attributes_;
  int tex_sets_[kShaderStages] = {0, 1, 2, 3};  // the coordinate set each stage's attribute carries
  bool target_has_alpha_ = true;
  bool target_has_depth_ = false;
  bool target_has_stencil_ = false;
  UINT target_width_ = 0, target_height_ = 0;
  bool scissor_on_ = false;
  GLuint bound_textures_[2 * kShaderStages] = {};  // GL textures bound on the stage units: 2D, then cube
  std::uint32_t pending_dirty_ = 0;  // groups GL state was changed behind the device's back (copies, present)

  // Held-back draws from user memory with equal state.
  std::vector<std::uint8_t> batch_vertices_;
  std::vector<std::uint32_t> batch_indices_;
  VertexLayout batch_layout_;
  UINT batch_stride_ = 0;
  GLenum batch_mode_ = GL_TRIANGLES;
  std::vector<std::uint32_t> scratch_indices_;

  // A batch carried across changes of stage 0's texture: each vertex names its texture's unit.
  bool CarryTextureChange(const DeviceState& state, const DrawCall& call, GLenum mode);
  bool texture_change_deferred_ = false;
  bool unit_batch_ = false;
  GLuint batch_first_texture_ = 0;  // stage 0's texture when the batch began
  const void* batch_other_textures_[kShaderStages - 1] = {};
  std::vector<GLuint> batch_units_;        // GL textures of a unit batch, by unit index
  std::vector<float> batch_vertex_units_;  // unit index of each held vertex
  float current_unit_ = 0.0f;
};

bool GlBackend::Init(std::string* error) {
  const char* missing = nullptr;
  if (!f_.Load(hooks_.lookup, &missing)) {
    if (error) *error = std::string("OpenGL function missing: ") + (missing ? missing : "?");
    return false;
  }
  GLint align = 0;
  f_.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
  if (align > 0) block_align_ = static_cast<std::size_t>(align);
  block_stream_.Create(f_);
  vertex_block_stream_.Create(f_);
  pixel_block_stream_.Create(f_);

  f_.GenVertexArrays(1, &vao_);
  f_.BindVertexArray(vao_);
  vertex_stream_.Create(f_);
  index_stream_.Create(f_);
  unit_stream_.Create(f_);
  counted_stores_ = RingStores();
  f_.DisableVertexAttribArray(kAttrUnit);
  f_.VertexAttrib4f(kAttrUnit, 0, 0, 0, 1);
  f_.GenFramebuffers(1, &fbo_draw_);
  f_.GenFramebuffers(1, &fbo_read_);
  f_.GenFramebuffers(1, &fbo_blit_);
  f_.GenSamplers(kShaderStages, samplers_);
  for (GLuint i = 0; i < kShaderStages; ++i) {
    f_.BindSampler(kStageUnit + i, samplers_[i]);
    f_.BindSampler(kStageCubeUnit + i, samplers_[i]);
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
  f_.DeleteVertexArrays(1, &vao_);
  vertex_stream_.Destroy(f_);
  index_stream_.Destroy(f_);
  unit_stream_.Destroy(f_);
  block_stream_.Destroy(f_);
  vertex_block_stream_.Destroy(f_);
  pixel_block_stream_.Destroy(f_);
  f_.DeleteFramebuffers(1, &fbo_draw_);
  f_.DeleteFramebuffers(1, &fbo_read_);
  f_.DeleteFramebuffers(1, &fbo_blit_);
  f_.DeleteSamplers(kShaderStages, samplers_);
}

// Objects.

void GlBackend::BindScratch(GLenum target, GLuint texture) {
  f_.ActiveTexture(GL_TEXTURE0 + kScratchUnit);
  f_.BindTexture(target, texture);
}

bool GlBackend::CreateTexture(IDirect3DBaseTexture9& texture) {
  Flush();
  const TexelFormat tf = TexelFormatOf(texture.Format());
  const GLenum target = TargetOf(texture);
  GLuint name = 0;
  f_.GenTextures(1, &name);
  BindScratch(target, name);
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
  const TexelFormat tf = TexelFormatOf(texture.Format());
  const UINT bpp = d3d9::FormatBytes(texture.Format());
  BindScratch(TargetOf(texture), texture.backend_handle);
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(s->Desc().Width));
  const std::uint8_t* src =
      s->Memory().data() + static_cast<std::size_t>(area.top) * s->Pitch() + static_cast<std::size_t>(area.left) * bpp;
  f_.TexSubImage2D(FaceTarget(texture, face), static_cast<GLint>(level), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, tf.format, tf.type, src);
  f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlBackend::GenerateMips(IDirect3DBaseTexture9& texture) {
  if (!texture.backend_handle) return;
  Flush();
  BindScratch(TargetOf(texture), texture.backend_handle);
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
    const TexelFormat tf = TexelFormatOf(d.Format);
    GLuint name = 0;
    f_.GenTextures(1, &name);
    BindScratch(GL_TEXTURE_2D, name);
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

void GlBackend::ApplyState(DeviceState& s, const VertexLayout& layout) {
  ApplyTargets(s);
  const bool new_layout = !layout_applied_ || !(layout == applied_layout_);
  if (new_layout) {
    applied_layout_ = layout;
    layout_applied_ = true;
    WriteLayout(layout, block_);
  }
  const std::uint32_t d = s.dirty;
  const auto& r = s.render;
  if (d & d3d9::kDirtyBlend) {
    if (r[D3DRS_ALPHABLENDENABLE]) {
      f_.Enable(GL_BLEND);
      DWORD src = r[D3DRS_SRCBLEND], dst = r[D3DRS_DESTBLEND];
      if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
      if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
      DWORD src_a = src, dst_a = dst, op_a = r[D3DRS_BLENDOP];
      if (r[D3DRS_SEPARATEALPHABLENDENABLE])
        src_a = r[D3DRS_SRCBLENDALPHA], dst_a = r[D3DRS_DESTBLENDALPHA], op_a = r[D3DRS_BLENDOPALPHA];
      f_.BlendFuncSeparate(BlendFactorOf(src), BlendFactorOf(dst), BlendFactorOf(src_a), BlendFactorOf(dst_a));
      f_.BlendEquationSeparate(BlendEquationOf(r[D3DRS_BLENDOP]), BlendEquationOf(op_a));
      const Vec4 c = ColorToVec4(r[D3DRS_BLENDFACTOR]);
      f_.BlendColor(c.v[0], c.v[1], c.v[2], c.v[3]);
    } else {
      f_.Disable(GL_BLEND);
    }
  }
  if (d & d3d9::kDirtyDepth) {
    if (r[D3DRS_ZENABLE] && target_has_depth_) {
      f_.Enable(GL_DEPTH_TEST);
      f_.DepthFunc(CompareFuncOf(r[D3DRS_ZFUNC]));
    } else {
      f_.Disable(GL_DEPTH_TEST);
    }
    f_.DepthMask(r[D3DRS_ZWRITEENABLE] && r[D3DRS_ZENABLE] ? GL_TRUE : GL_FALSE);
    const float bias = std::bit_cast<float>(r[D3DRS_DEPTHBIAS]);
    const float slope = std::bit_cast<float>(r[D3DRS_SLOPESCALEDEPTHBIAS]);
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
      f_.StencilFunc(CompareFuncOf(r[D3DRS_STENCILFUNC]), static_cast<GLint>(r[D3DRS_STENCILREF] & 0xFF),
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
      f_.Enable(GL_CULL_FACE);
      f_.CullFace(CullFaceOf(cull));
    }
    const DWORD mask = r[D3DRS_COLORWRITEENABLE];
    f_.ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE, mask & 4 ? GL_TRUE : GL_FALSE,
                 (mask & 8) && target_has_alpha_ ? GL_TRUE : GL_FALSE);
    f_.PolygonMode(GL_FRONT_AND_BACK, PolygonModeOf(r[D3DRS_FILLMODE]));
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
    WriteViewport(v, block_);
  }
  if (d & d3d9::kDirtyVertex) WriteVertexState(s, block_);
  if (new_layout || (d & d3d9::kDirtyVertex)) WriteTexCoordRoutes(s, layout, block_, tex_sets_);
  if (d & d3d9::kDirtyLights) WriteLights(s, block_);
  if (d & d3d9::kDirtyPixel) WritePixelState(s, block_);
  if (d & d3d9::kDirtyClipPlanes) {
    WriteClipPlanes(s, block_);
    for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
      if (block_.clip_enable & (1 << i))
        f_.Enable(GL_CLIP_DISTANCE0 + i);
      else
        f_.Disable(GL_CLIP_DISTANCE0 + i);
    }
  }
  if (d & d3d9::kDirtyTextures) ApplyTextures(s);
  if (d & d3d9::kDirtySamplers) ApplySamplers(s);
  effect_active_ = s.effect_program != kEffectProgramNone;
  if (effect_active_) {
    effect_ready_ = effects_.Apply(s, layout, samplers_, {block_stream_, block_align_});
    program_ = {};  // the effect's program is in use now
  }
  s.dirty = 0;
}

void GlBackend::ApplyTextures(const DeviceState& s) {
  WriteTextureKinds(s, block_);
  for (int i = 0; i < kShaderStages; ++i) {
    const GLuint name = block_.has_texture.v[i] != kNoTexture ? s.textures[i]->backend_handle : 0;
    const bool cube = block_.has_texture.v[i] == kTextureCube;
    const GLuint flat = cube ? 0 : name, round = cube ? name : 0;
    if (flat != bound_textures_[i]) {
      f_.ActiveTexture(GL_TEXTURE0 + kStageUnit + i);
      f_.BindTexture(GL_TEXTURE_2D, flat);
      bound_textures_[i] = flat;
    }
    if (round != bound_textures_[kShaderStages + i]) {
      f_.ActiveTexture(GL_TEXTURE0 + kStageCubeUnit + i);
      f_.BindTexture(GL_TEXTURE_CUBE_MAP, round);
      bound_textures_[kShaderStages + i] = round;
    }
  }
}

void GlBackend::ApplySamplers(const DeviceState& s) {
  for (int i = 0; i < kShaderStages; ++i) {
    const auto& sm = s.sampler[i];
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, AddressModeOf(sm[D3DSAMP_ADDRESSU]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, AddressModeOf(sm[D3DSAMP_ADDRESSV]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_R, AddressModeOf(sm[D3DSAMP_ADDRESSW]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, MagFilterOf(sm[D3DSAMP_MAGFILTER]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER,
                         MinFilterOf(sm[D3DSAMP_MINFILTER], sm[D3DSAMP_MIPFILTER]));
    f_.SamplerParameterf(samplers_[i], GL_TEXTURE_MIN_LOD, static_cast<float>(sm[D3DSAMP_MAXMIPLEVEL]));
    f_.SamplerParameterf(samplers_[i], GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(sm[D3DSAMP_MIPMAPLODBIAS]));
    const Vec4 border = ColorToVec4(sm[D3DSAMP_BORDERCOLOR]);
    f_.SamplerParameterfv(samplers_[i], GL_TEXTURE_BORDER_COLOR, border.v);
  }
}

// Drawing.

void GlBackend::SendVertexBlock() {
  // Each block at a whole number of blocks into the ring; its window starts at a whole number of
  // windows (a multiple of 256 bytes, so of the drivers' binding alignment).
  const std::size_t at = vertex_block_stream_.Write(f_, &block_, sizeof block_, sizeof block_);
  std::size_t start = at - at % kWindowBytes;
  if (start % block_align_ != 0) start = at;  // an alignment above 256 bytes: a window per block
  window_slot_ = static_cast<int>((at - start) / sizeof block_);
  if (window_store_ == vertex_block_stream_.Stores() && start == window_start_) return;
  const std::size_t size = std::min(kWindowBytes, vertex_block_stream_.Capacity() - start);
  f_.BindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionBinding, vertex_block_stream_.Name(),
                     static_cast<GLintptr>(start), static_cast<GLsizeiptr>(size));
  window_start_ = start;
  window_store_ = vertex_block_stream_.Stores();
}

void GlBackend::SendBlock() {
  // Each stage's binding holds a block equal to the one last sent in what that stage reads.
  const bool vertex = !block_sent_ || VertexInputsDiffer(block_, sent_block_);
  const bool pixel = !block_sent_ || PixelInputsDiffer(block_, sent_block_);
  if (vertex) SendVertexBlock();
  if (pixel) {
    const std::size_t at = pixel_block_stream_.Write(f_, &block_, sizeof block_, block_align_);
    f_.BindBufferRange(GL_UNIFORM_BUFFER, kFixedFunctionPixelBinding, pixel_block_stream_.Name(),
                       static_cast<GLintptr>(at), sizeof block_);
  }
  if (vertex || pixel) {
    sent_block_ = block_;
    block_sent_ = true;
    // The program specialised for the state that chooses code paths (built the first time it is seen).
    block_program_ = programs_.ProgramFor(KeyOf(block_));
  }
  if (!(block_program_ == program_)) {
    // A pipeline runs only while no program is in use.
    f_.UseProgram(block_program_.program);
    if (block_program_.pipeline) f_.BindProgramPipeline(block_program_.pipeline);
    program_ = block_program_;
  }
  if (!block_program_) return;
  const GLuint vertex_program = block_program_.vertex;
  auto [it, added] = program_slots_.try_emplace(vertex_program);
  if (added) it->second.location = f_.GetUniformLocation(vertex_program, "u_ff_slot");
  if (it->second.slot != window_slot_ && it->second.location >= 0) {
    if (block_program_.pipeline)
      f_.ProgramUniform1i(vertex_program, it->second.location, window_slot_);
    else
      f_.Uniform1i(it->second.location, window_slot_);
    it->second.slot = window_slot_;
  }
}

void GlBackend::SetupAttributes(const VertexLayout& l, UINT stride, std::size_t base, bool effect) {
  const GLsizei st = static_cast<GLsizei>(stride);
  // An element as GL reads it: floats as they are, colours as normalised BGRA bytes, the integer
  // types as numbers (the N types normalised).
  auto attribute = [&](GLuint slot, const VertexInput& in, float d0, float d1, float d2, float d3) {
    if (in.offset < 0) {
      f_.DisableVertexAttribArray(slot);
      f_.VertexAttrib4f(slot, d0, d1, d2, d3);
      return;
    }
    GLint size = static_cast<GLint>(d3d9::DeclTypeComponents(in.type));
    GLenum type = GL_FLOAT;
    GLboolean norm = GL_FALSE;
    switch (in.type) {
      case D3DDECLTYPE_D3DCOLOR:
        size = GL_BGRA, type = GL_UNSIGNED_BYTE, norm = GL_TRUE;
        break;
      case D3DDECLTYPE_UBYTE4:
      case D3DDECLTYPE_UBYTE4N:
        type = GL_UNSIGNED_BYTE, norm = in.type == D3DDECLTYPE_UBYTE4N;
        break;
      case D3DDECLTYPE_SHORT2:
      case D3DDECLTYPE_SHORT4:
      case D3DDECLTYPE_SHORT2N:
      case D3DDECLTYPE_SHORT4N:
        type = GL_SHORT, norm = in.type == D3DDECLTYPE_SHORT2N || in.type == D3DDECLTYPE_SHORT4N;
        break;
      case D3DDECLTYPE_USHORT2N:
      case D3DDECLTYPE_USHORT4N:
        type = GL_UNSIGNED_SHORT, norm = GL_TRUE;
        break;
      default:
        break;
    }
    f_.EnableVertexAttribArray(slot);
    f_.VertexAttribPointer(slot, size, type, norm, st,
                           reinterpret_cast<const void*>(base + static_cast<std::size_t>(in.offset)));
  };
  attribute(kAttrPosition, l.position, 0, 0, 0, 1);
  attribute(kAttrNormal, l.normal, 0, 0, 0, 0);
  attribute(kAttrDiffuse, l.diffuse, 1, 1, 1, 1);
  attribute(kAttrSpecular, l.specular, 0, 0, 0, 0);
  attribute(kAttrPointSize, l.point_size, 1, 0, 0, 0);
  if (effect) {
    attribute(kAttrTex0, l.tex[0], 0, 0, 0, 1);
    attribute(kAttrTex0 + 1, l.tex[1], 0, 0, 0, 1);
    attribute(kAttrTangent, l.tangent, 1, 0, 0, 0);
    attribute(kAttrBinormal, l.binormal, 0, 1, 0, 0);
    return;
  }
  for (int i = 0; i < kShaderStages; ++i) attribute(kAttrTex0 + i, l.tex[tex_sets_[i]], 0, 0, 0, 1);
  attribute(kAttrTangent, VertexInput{}, 1, 0, 0, 0);
  attribute(kAttrBinormal, VertexInput{}, 0, 1, 0, 0);
}

void GlBackend::PointAttributes(GLuint buffer, std::size_t base, const VertexLayout& layout, UINT stride, bool effect) {
  StoreAttributes wanted;
  wanted.valid = true;
  wanted.buffer = buffer;
  wanted.base = base;
  wanted.layout = layout;
  wanted.stride = stride;
  wanted.effect = effect;
  if (!effect) std::copy(std::begin(tex_sets_), std::end(tex_sets_), std::begin(wanted.tex_sets));
  if (wanted == store_attributes_) return;
  f_.BindBuffer(GL_ARRAY_BUFFER, buffer);
  SetupAttributes(layout, stride, base, effect);
  store_attributes_ = wanted;
}

bool GlBackend::PrepareProgram() {
  if (effect_active_) return effect_ready_;  // an effect program that does not build: said once, nothing drawn
  SendBlock();
  return true;
}

void GlBackend::CountStores() {
  const std::uint64_t stores = RingStores();
  stats_.stores += stores - counted_stores_;
  counted_stores_ = stores;
}

void GlBackend::Submit(GLenum mode, const VertexLayout& layout, UINT stride, const std::uint8_t* vertices,
                       std::size_t vertex_bytes, const std::uint32_t* indices, std::size_t index_count) {
  if (!PrepareProgram()) return;
  stats_.streamed += vertex_bytes + index_count * sizeof *indices;
  const std::size_t index_at = index_stream_.Write(f_, indices, index_count * 4);
  // At a whole number of vertices into the store, so that the draw reaches them by a base vertex.
  const std::size_t vertex_at = vertex_stream_.Write(f_, vertices, vertex_bytes, stride);
  if (unit_batch_) {
    // The unit attribute reads its own stream from the batch's first vertex: no base vertex.
    SetupAttributes(layout, stride, vertex_at, effect_active_);
    store_attributes_.valid = false;
    f_.DrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT, reinterpret_cast<const void*>(index_at));
  } else {
    PointAttributes(vertex_stream_.Name(), 0, layout, stride, effect_active_);
    f_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(index_at), static_cast<GLint>(vertex_at / stride));
  }
  ++stats_.submitted;
  CountStores();
}

GLuint GlBackend::Resident(D3DBufferResource9& buffer, GLenum target) {
  const std::vector<std::uint8_t>& data = buffer.Data();
  if (data.empty()) return 0;
  if (!buffer.backend_handle) {
    GLuint name = 0;
    f_.GenBuffers(1, &name);
    if (!name) return 0;
    buffer.backend_handle = name;
    buffer.backend_version = 0;
  }
  if (buffer.backend_version != buffer.Version()) {
    // A fresh store each time: draws still reading the old contents keep them, none waits.
    f_.BindBuffer(target, buffer.backend_handle);
    f_.BufferData(target, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    buffer.backend_version = buffer.Version();
    ++stats_.uploads;
  }
  return buffer.backend_handle;
}

void GlBackend::DestroyBuffer(D3DBufferResource9& buffer) {
  if (!buffer.backend_handle) return;
  GLuint name = buffer.backend_handle;
  if (store_attributes_.buffer == name) store_attributes_.valid = false;
  f_.DeleteBuffers(1, &name);
  buffer.backend_handle = 0;
  buffer.backend_version = 0;
}

bool GlBackend::DrawKept(const DrawCall& call, GLenum mode) {
  if (call.type != D3DPT_TRIANGLELIST && call.type != D3DPT_LINELIST && call.type != D3DPT_POINTLIST) return false;
  const bool indexed = call.indices != nullptr;
  if (indexed && !call.index_buffer) return false;
  const GLuint vertices = Resident(*call.vertex_buffer, GL_ARRAY_BUFFER);
  const GLuint indices = indexed ? Resident(*call.index_buffer, GL_ELEMENT_ARRAY_BUFFER) : 0;
  if (!vertices || (indexed && !indices)) return false;
  if (!PrepareProgram()) return true;
  // The attributes read from the start of the buffer's first whole vertex; the draw names its vertex
  // 0 as a base vertex.
  PointAttributes(vertices, call.vertex_offset % call.stride, call.layout, call.stride, effect_active_);
  const auto first = static_cast<GLint>(call.vertex_offset / call.stride);
  if (indexed) {
    f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    f_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(call.index_count),
                              call.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(call.index_offset), first);
  } else {
    f_.DrawArrays(mode, first, static_cast<GLsizei>(call.vertex_count));
  }
  ++stats_.submitted;
  CountStores();
  return true;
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
    block_.unit_batch = static_cast<std::int32_t>(batch_units_.size());  // the textures it samples
    const std::size_t at =
        unit_stream_.Write(f_, batch_vertex_units_.data(), batch_vertex_units_.size() * sizeof(float));
    f_.EnableVertexAttribArray(kAttrUnit);
    f_.VertexAttribPointer(kAttrUnit, 1, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(at));
  }
  Submit(batch_mode_, batch_layout_, batch_stride_, batch_vertices_.data(), batch_vertices_.size(),
         batch_indices_.data(), batch_indices_.size());
  if (unit_batch_) {
    block_.unit_batch = 0;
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
      !(call.layout == batch_layout_) || call.stride != batch_stride_ || mode != batch_mode_ ||
      batch_vertices_.size() > (1u << 20) || !batch_first_texture_)
    return false;
  // Only stage 0 may sample, only its texture may have changed, and it must be a 2D texture.
  if (s.stage[1][D3DTSS_COLOROP] != D3DTOP_DISABLE || s.effect_program != kEffectProgramNone) return false;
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
  const GLenum mode = PrimitiveModeOf(call.type);
  if (!batch_indices_.empty() && CarryTextureChange(state, call, mode)) {
    // The held draws and this one go out together; GL's bindings stay as the batch began.
    state.dirty = 0;
    texture_change_deferred_ = false;
  } else if (!batch_indices_.empty() &&
             (state.dirty != 0 || !(call.layout == batch_layout_) || call.stride != batch_stride_ ||
              mode != batch_mode_ || !call.from_user_memory || batch_vertices_.size() > (1u << 20))) {
    Flush();
    state.dirty |= pending_dirty_;
    pending_dirty_ = 0;
  }
  texture_change_deferred_ = false;
  if (state.dirty) ApplyState(state, call.layout);
  if (call.vertex_buffer && !call.from_user_memory && DrawKept(call, mode)) return D3D_OK;

  const VertexRange range = AddressedVertices(call);
  if (range.empty) return D3D_OK;
  const std::uint32_t lo = range.first, hi = range.last;
  const std::size_t bytes = static_cast<std::size_t>(hi - lo + 1) * call.stride;
  const std::uint8_t* first = call.vertices + static_cast<std::size_t>(lo) * call.stride;

  if (call.from_user_memory) {
    if (batch_indices_.empty()) {
      // A new batch: remember what stage 0..3 held, for carrying texture changes later.
      batch_first_texture_ =
          state.textures[0] && state.textures[0]->GetType() == D3DRTYPE_TEXTURE ? state.textures[0]->backend_handle : 0;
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
    const Vec4 c = ColorToVec4(color);
    f_.ClearColor(c.v[0], c.v[1], c.v[2], target_has_alpha_ ? c.v[3] : 1.0f);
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
  if (hooks_.window) hooks_.window->DrawableSize(&w, &h);
  if (w > 0 && h > 0) {
    const auto& d = back_buffer.Desc();
    const bool same = static_cast<int>(d.Width) == w && static_cast<int>(d.Height) == h;
    const bool scissor = scissor_on_;
    SetScissorGl(false);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A surface of its own is a whole 2D texture: drawn. A texture's level presents by a blit.
    const bool whole = back_buffer.Kind() != SurfaceKind::kTextureLevel;
    std::string error;
    if (whole && present_.Draw(back_buffer.backend_handle, w, h, !same, &error)) {
      f_.BindVertexArray(vao_);
      program_ = {};
      pending_dirty_ |= d3d9::kDirtyBlend | d3d9::kDirtyDepth | d3d9::kDirtyStencil | d3d9::kDirtyRaster |
                        d3d9::kDirtyViewport | d3d9::kDirtyClipPlanes;
    } else {
      if (!error.empty())
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the present's program does not build, a blit presents: %s",
                     error.c_str());
      // Rows are stored top first; the window's framebuffer has its first row at the bottom.
      f_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_read_);
      AttachColor(GL_READ_FRAMEBUFFER, back_buffer);
      f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      f_.BlitFramebuffer(0, 0, static_cast<GLint>(d.Width), static_cast<GLint>(d.Height), 0, h, w, 0,
                         GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
      pending_dirty_ |= d3d9::kDirtyRaster;
    }
    SetScissorGl(scissor);
    f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  }
  if (hooks_.window) hooks_.window->Swap();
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
