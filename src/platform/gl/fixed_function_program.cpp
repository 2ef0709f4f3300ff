#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/shader_build.h"

namespace gl {
namespace {

void SetSamplerUnits(Functions& f, GLuint program, const char* name, GLuint first, int count) {
  GLint units[kBatchUnits];
  for (int i = 0; i < count; ++i) units[i] = static_cast<GLint>(first) + i;
  f.Uniform1iv(f.GetUniformLocation(program, name), count, units);
}

}  // namespace

GLuint BuildFixedFunctionProgram(Functions& f, const std::string& defines, std::string* error) {
  const std::string window = "#define FF_WINDOW " + std::to_string(kBlockWindow) + "\n";
  const char* vertex[] = {"#version 330 core\n", defines.c_str(), window.c_str(), kFixedFunctionBlockGlsl,
                          kFixedFunctionVertexGlsl};
  // The fragment stage carries the built-in effect programs it may run in place of the stages.
  const char* fragment[] = {"#version 330 core\n", defines.c_str(), kFixedFunctionBlockGlsl, kEffectTransitionGlsl,
                            kFixedFunctionFragmentGlsl};
  const char* names[] = {"a_position", "a_normal", "a_diffuse", "a_specular", "a_psize",
                         "a_tex0",     "a_tex1",   "a_tex2",    "a_tex3",     "a_unit"};
  const GLuint program = BuildProgram(f, {vertex, 5}, {fragment, 5}, names, 10, error);
  if (!program) return 0;
  const struct {
    const char* name;
    GLuint binding;
    std::size_t size;
  } blocks[] = {{"FixedFunction", kFixedFunctionBinding, kBlockWindow * sizeof(FixedFunctionBlock)},
                {"FixedFunctionPixel", kFixedFunctionPixelBinding, sizeof(FixedFunctionBlock)}};
  for (const auto& b : blocks) {
    const GLuint block = f.GetUniformBlockIndex(program, b.name);
    GLint size = 0;
    if (block != GL_INVALID_INDEX) f.GetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    if (block == GL_INVALID_INDEX || size != static_cast<GLint>(b.size)) {
      if (error)
        *error = std::string("the shader's ") + b.name + " block is " + std::to_string(size) + " bytes, not " +
                 std::to_string(b.size);
      f.DeleteProgram(program);
      return 0;
    }
    f.UniformBlockBinding(program, block, b.binding);
  }
  f.UseProgram(program);
  SetSamplerUnits(f, program, "u_texture", kStageUnit, kShaderStages);
  SetSamplerUnits(f, program, "u_cube", kStageCubeUnit, kShaderStages);
  SetSamplerUnits(f, program, "u_batch", kBatchFirstUnit, kBatchUnits);
  return program;
}

}  // namespace gl
