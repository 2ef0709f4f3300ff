// The gl backend's class, shared by the files that implement it, each one concern: its life (making
// and ending the GL objects it keeps), textures, render targets (attachments, clears, copies,
// read-backs and presents), state (GL state and the fixed-function block by dirty group),
// submission (the block, the attribute pointers and the rings a draw goes out through) and draws
// (batching draws from user memory). gl_backend.h says what the backend is to its users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/device.h"
#include "platform/gl/effect_programs.h"
#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/gl_backend.h"
#include "platform/gl/gl_loader.h"
#include "platform/gl/present_program.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/program_key.h"
#include "platform/gl/stream_buffer.h"

namespace gl {

using d3d9::DeviceState;
using d3d9::DrawCall;
using d3d9::VertexInput;
using d3d9::VertexLayout;

// The GL target a texture binds to, and the one of its face (a cube texture's, or the 2D target).
inline GLenum TargetOf(const IDirect3DBaseTexture9& t) {
  return t.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

inline GLenum FaceTarget(const IDirect3DBaseTexture9& t, UINT face) {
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
  bool target_has_colour_ = true;  // false for an A8 target, whose colour channels stay 0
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
  std::vector<std::uint8_t> scratch_texels_;  // an A8 upload's texels widened to four channels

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

}  // namespace gl
