// The present's own draw: the back buffer's texture drawn over the whole window, turned over (its
// rows are stored top first, the window's first row is its bottom) and scaled when the sizes
// differ. A draw instead of a framebuffer blit, because a software driver (Mesa's llvmpipe) compiles
// its blit's shaders afresh in every process, while this program and its compiled code come from
// the driver's shader cache after the first start.
#pragma once

#include <string>

#include "platform/gl/gl_loader.h"

namespace gl {

// The GLSL the build embeds.
extern const char* const kPresentVertexGlsl;
extern const char* const kPresentFragmentGlsl;

class PresentProgram {
 public:
  // The frame is sampled on texture unit `unit`.
  PresentProgram(Functions& f, GLuint unit) : f_(f), unit_(unit) {}
  ~PresentProgram();
  PresentProgram(const PresentProgram&) = delete;
  PresentProgram& operator=(const PresentProgram&) = delete;

  // Draws `frame` (a 2D texture) over the framebuffer bound for drawing, `width` x `height` pixels,
  // filtered linearly when `scaled`. The program is built on the first present; false when it does
  // not build (the reason in `error` that once; later calls draw nothing and say nothing).
  // Leaves its program, vertex array, texture and viewport bound and blending, depth, stencil,
  // culling, scissor and the clip distances off; the colour mask all on and polygons filled.
  bool Draw(GLuint frame, int width, int height, bool scaled, std::string* error);

 private:
  bool Build(std::string* error);

  Functions& f_;
  GLuint unit_;
  GLuint program_ = 0, vao_ = 0, sampler_ = 0;
  bool tried_ = false;
};

}  // namespace gl
