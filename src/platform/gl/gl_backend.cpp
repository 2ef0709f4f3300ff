/*
 * Creates the GL objects the backend keeps for its whole life, sets the context state that its
 * draws rely on, and deletes the objects again. MakeGlBackend is the way in: it checks for a
 * procedure lookup, constructs the backend and runs Init, which must load the GL functions before
 * it calls any of them. When Init fails, the unfinished backend is destroyed on return, so the
 * destructor also runs after a failed load and makes no GL call if DeleteProgram was not loaded.
 */
#include "platform/gl/gl_backend_impl.h"

#include <memory>

namespace gl {

bool GlBackend::Init(std::string* error) {
  const char* missing = nullptr;
  if (!f_.Load(hooks_.lookup, &missing)) {
    if (error) *error = std::string("OpenGL function missing: ") + (missing ? missing : "?");
    return false;
  }
  GLint align = 0;
  // GL accepts a uniform buffer range only at a multiple of this alignment: with 256, data that
  // would start at byte 300 has to move up to 512. If the query leaves zero, block_align_ keeps
  // the value it had.
  f_.GetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
  if (align > 0) block_align_ = static_cast<std::size_t>(align);
  block_stream_.Create(f_);
  vertex_block_stream_.Create(f_);
  pixel_block_stream_.Create(f_);

  f_.GenVertexArrays(1, &vao_);
  // The core profile has no usable default vertex array, so one must be bound before the attribute
  // calls below; it stays bound from here on.
  f_.BindVertexArray(vao_);
  vertex_stream_.Create(f_);
  index_stream_.Create(f_);
  unit_stream_.Create(f_);
  counted_stores_ = RingStores();
  // With the array off, every vertex reads the constant set next, so its unit is 0. Flush turns
  // the array on only around a batch that mixes textures, then restores this state.
  f_.DisableVertexAttribArray(kAttrUnit);
  f_.VertexAttrib4f(kAttrUnit, 0, 0, 0, 1);
  f_.GenFramebuffers(1, &fbo_draw_);
  f_.GenFramebuffers(1, &fbo_read_);
  f_.GenFramebuffers(1, &fbo_blit_);
  f_.GenSamplers(kShaderStages, samplers_);
  // A stage's 2D unit and cube unit share one sampler object, so its filtering and addressing hold
  // whichever kind of texture the stage samples. Stage 1, for example, uses units 1 and 5.
  for (GLuint i = 0; i < kShaderStages; ++i) {
    f_.BindSampler(kStageUnit + i, samplers_[i]);
    f_.BindSampler(kStageCubeUnit + i, samplers_[i]);
  }
  // The batch units stand in for stage 0's texture, so they all take stage 0's sampler.
  for (GLuint i = 0; i < kBatchUnits; ++i) f_.BindSampler(kBatchFirstUnit + i, samplers_[0]);
  f_.BindFramebuffer(GL_FRAMEBUFFER, fbo_draw_);
  f_.FrontFace(GL_CCW);
  // Without this GL ignores the gl_PointSize that a vertex shader writes.
  f_.Enable(GL_PROGRAM_POINT_SIZE);
  // GL's default alignment of 4 would expect padded rows: five pixels of three bytes make 15
  // bytes, but it would step 16. With 1, rows follow each other without padding, for uploads and
  // for reads.
  f_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  f_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL may hold more than one error flag, hence the loop. Errors raised during setup are dropped
  // here and don't make Init fail; they would otherwise surface at a later, unrelated GetError.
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
