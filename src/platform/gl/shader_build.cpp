/*
 * Turns GLSL sources into linked programs, with 0 as the one sign of failure at each step. Sources
 * go through CompileShader, and the shaders then pass to Link, which takes them over and deletes
 * them whether or not the link succeeds. Whole programs and separable single stages share that
 * path and differ only in how the program object is prepared. Callers own the program they get
 * back.
 */
#include "platform/gl/shader_build.h"

namespace gl {
namespace {

// Whether a shader compiled (or a program linked); if not, the driver's log goes into `error`.
bool Built(Functions& f, GLuint object, bool program, std::string* error) {
  GLint ok = 0;
  (program ? f.GetProgramiv : f.GetShaderiv)(object, program ? GL_LINK_STATUS : GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  // A log longer than 4095 characters is cut to fit; the zeroed buffer reads as an empty string if
  // the driver writes nothing.
  char log[4096] = {};
  (program ? f.GetProgramInfoLog : f.GetShaderInfoLog)(object, sizeof log, nullptr, log);
  if (error) *error = std::string(program ? "shader does not link: " : "shader does not compile: ") + log;
  return false;
}

}  // namespace

GLuint CompileShader(Functions& f, GLenum type, const char* const* sources, int count, std::string* error) {
  GLuint shader = f.CreateShader(type);
  f.ShaderSource(shader, count, sources, nullptr);
  f.CompileShader(shader);
  if (!Built(f, shader, false, error)) {
    f.DeleteShader(shader);
    return 0;
  }
  return shader;
}

namespace {

// Links the shaders (0 stands for none) into `program` with the attributes and the output bound;
// the shaders are deleted afterwards. 0 with the driver's log when the link fails.
GLuint Link(Functions& f, GLuint program, GLuint vertex, GLuint fragment, const char* const* attributes, int count,
            std::string* error) {
  for (GLuint shader : {vertex, fragment})
    if (shader) f.AttachShader(program, shader);
  // Attribute and output locations take effect at the next link, so both kinds of binding must
  // come before LinkProgram.
  for (int i = 0; i < count; ++i)
    if (attributes[i]) f.BindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
  f.BindFragDataLocation(program, 0, "frag_color");
  f.LinkProgram(program);
  // A shader still attached is only marked for deletion and lives until its program goes, so the
  // program needs no detach first.
  for (GLuint shader : {vertex, fragment})
    if (shader) f.DeleteShader(shader);
  if (!Built(f, program, true, error)) {
    f.DeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

GLuint LinkProgram(Functions& f, GLuint vertex, GLuint fragment, const char* const* attributes, int count,
                   std::string* error) {
  return Link(f, f.CreateProgram(), vertex, fragment, attributes, count, error);
}

GLuint BuildSeparableStage(Functions& f, GLenum stage, StageSources sources, const char* const* attributes, int count,
                           std::string* error) {
  const GLuint shader = CompileShader(f, stage, sources.sources, sources.count, error);
  if (!shader) return 0;
  const GLuint program = f.CreateProgram();
  // GL reads this flag at link time; set after Link it would not make the program usable in a
  // pipeline.
  f.ProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
  const bool vertex = stage == GL_VERTEX_SHADER;
  return Link(f, program, vertex ? shader : 0, vertex ? 0 : shader, attributes, count, error);
}

GLuint BuildProgram(Functions& f, StageSources vertex, StageSources fragment, const char* const* attributes, int count,
                    std::string* error) {
  const GLuint vs = CompileShader(f, GL_VERTEX_SHADER, vertex.sources, vertex.count, error);
  if (!vs) return 0;
  const GLuint fs = CompileShader(f, GL_FRAGMENT_SHADER, fragment.sources, fragment.count, error);
  if (!fs) {
    // Link is not reached on this path, so the vertex shader has to be deleted here.
    f.DeleteShader(vs);
    return 0;
  }
  return LinkProgram(f, vs, fs, attributes, count, error);
}

}  // namespace gl
