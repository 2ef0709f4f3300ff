/*
 * Draws the frame with one triangle that needs no vertex buffer. The first Draw calls Build, which
 * makes the program, an empty vertex array and a sampler; later calls reuse them.
 */
#include "platform/gl/present_program.h"

#include "platform/d3d9/d3d9_constants.h"
#include "platform/gl/shader_build.h"

namespace gl {

PresentProgram::~PresentProgram() {
  // Nothing was created before the first Build, and without loaded functions nothing can be
  // deleted.
  if (!tried_ || !f_.DeleteProgram) return;
  if (program_) f_.DeleteProgram(program_);
  if (vao_) f_.DeleteVertexArrays(1, &vao_);
  if (sampler_) f_.DeleteSamplers(1, &sampler_);
}

bool PresentProgram::Build(std::string* error) {
  // Set before building, so that a failure is not retried at every present.
  tried_ = true;
  const char* vertex[] = {"#version 330 core\n", kPresentVertexGlsl};
  const char* fragment[] = {"#version 330 core\n", kPresentFragmentGlsl};
  program_ = BuildProgram(f_, {vertex, 2}, {fragment, 2}, nullptr, 0, error);
  if (!program_) return false;
  // Uniform1i writes to the program in use, so this comes first.
  f_.UseProgram(program_);
  f_.Uniform1i(f_.GetUniformLocation(program_, "u_frame"), static_cast<GLint>(unit_));
  f_.GenVertexArrays(1, &vao_);  // the triangle has no vertex arrays: its corners come from the index
  f_.GenSamplers(1, &sampler_);
  f_.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  f_.SamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

bool PresentProgram::Draw(GLuint frame, int width, int height, bool scaled, std::string* error) {
  if (!tried_ && !Build(error)) return false;
  if (!program_) return false;
  f_.UseProgram(program_);
  f_.ActiveTexture(GL_TEXTURE0 + unit_);
  f_.BindTexture(GL_TEXTURE_2D, frame);
  const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
  f_.SamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter);
  f_.SamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter);
  f_.BindSampler(unit_, sampler_);
  f_.BindVertexArray(vao_);
  f_.Disable(GL_BLEND);
  f_.Disable(GL_DEPTH_TEST);
  f_.Disable(GL_STENCIL_TEST);
  f_.Disable(GL_CULL_FACE);
  f_.Disable(GL_SCISSOR_TEST);
  for (GLuint i = 0; i < kMaxClipPlanes; ++i) f_.Disable(GL_CLIP_DISTANCE0 + i);
  f_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f_.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  f_.Viewport(0, 0, width, height);
  f_.DrawArrays(GL_TRIANGLES, 0, 3);
  // A bound sampler overrides the parameters of any texture on its unit, so it must not stay for
  // later draws.
  f_.BindSampler(unit_, 0);
  return true;
}

}  // namespace gl
