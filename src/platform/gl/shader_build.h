// Compiling and linking GLSL with the driver's log as the reason when it fails: shared by the
// fixed-function, the effect and the present programs.
#pragma once

#include <string>

#include "platform/gl/gl_loader.h"

namespace gl {

// A shader of the type from the sources in order; 0 with the driver's log in `error`.
GLuint CompileShader(Functions& f, GLenum type, const char* const* sources, int count, std::string* error);
// Links a program of the two shaders (deleted afterwards) with `attributes` bound to slots 0, 1, ...
// (null names skipped) and "frag_color" as output 0; 0 with the driver's log in `error`.
GLuint LinkProgram(Functions& f, GLuint vertex, GLuint fragment, const char* const* attributes, int count,
                   std::string* error);

// The sources of one stage, in order.
struct StageSources {
  const char* const* sources;
  int count;
};
// Compiles both stages and links them as LinkProgram does; 0 with the driver's log in `error` when
// either stage or the link fails (nothing is left behind).
GLuint BuildProgram(Functions& f, StageSources vertex, StageSources fragment, const char* const* attributes, int count,
                    std::string* error);
// A separable program of one stage (for a pipeline), with `attributes` bound as LinkProgram binds
// them (a vertex stage) or "frag_color" as output 0 (a fragment stage); 0 with the driver's log in
// `error` when it does not compile or link.
GLuint BuildSeparableStage(Functions& f, GLenum stage, StageSources sources, const char* const* attributes, int count,
                           std::string* error);

}  // namespace gl
