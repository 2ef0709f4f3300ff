#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/shader_build.h"

namespace gl {
namespace {

GLuint Compile(Functions& f, GLenum type, const std::string& defines, const char* stage, std::string* error) {
  // The fragment stage carries the built-in effect programs it may run in place of the stages.
  const char* effects = type == GL_FRAGMENT_SHADER ? kEffectTransitionGlsl : "";
  const char* sources[] = {"#version 330 core\n", defines.c_str(), kFixedFunctionBlockGlsl, effects, stage};
  return CompileShader(f, type, sources, 5, error);
}

void SetSamplerUnits(Functions& f, GLuint program, const char* name, GLuint first, int count) {
  GLint units[kBatchUnits];
  for (int i = 0; i < count; ++i) units[i] = static_cast<GLint>(first) + i;
  f.Uniform1iv(f.GetUniformLocation(program, name), count, units);
}

}  // namespace

GLuint BuildFixedFunctionProgram(Functions& f, const std::string& defines, std::string* error) {
  GLuint vs = Compile(f, GL_VERTEX_SHADER, defines, kFixedFunctionVertexGlsl, error);
  if (!vs) return 0;
  GLuint fs = Compile(f, GL_FRAGMENT_SHADER, defines, kFixedFunctionFragmentGlsl, error);
  if (!fs) {
    f.DeleteShader(vs);
    return 0;
  }
  const char* names[] = {"a_position", "a_normal", "a_diffuse", "a_specular", "a_psize",
                         "a_tex0",     "a_tex1",   "a_tex2",    "a_tex3",     "a_unit"};
  const GLuint program = LinkProgram(f, vs, fs, names, 10, error);
  if (!program) return 0;
  const GLuint block = f.GetUniformBlockIndex(program, "FixedFunction");
  GLint size = 0;
  if (block != GL_INVALID_INDEX) f.GetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
  if (block == GL_INVALID_INDEX || size != static_cast<GLint>(sizeof(FixedFunctionBlock))) {
    if (error)
      *error = "the shader's FixedFunction block is " + std::to_string(size) + " bytes, not " +
               std::to_string(sizeof(FixedFunctionBlock));
    f.DeleteProgram(program);
    return 0;
  }
  f.UniformBlockBinding(program, block, kFixedFunctionBinding);
  f.UseProgram(program);
  SetSamplerUnits(f, program, "u_texture", kStageUnit, kShaderStages);
  SetSamplerUnits(f, program, "u_cube", kStageCubeUnit, kShaderStages);
  SetSamplerUnits(f, program, "u_batch", kBatchFirstUnit, kBatchUnits);
  return program;
}

}  // namespace gl
