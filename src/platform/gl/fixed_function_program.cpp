#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/shader_build.h"

namespace gl {
namespace {

constexpr const char* kAttributes[] = {"a_position", "a_normal", "a_diffuse", "a_specular", "a_psize",
                                       "a_tex0",     "a_tex1",   "a_tex2",    "a_tex3",     "a_unit"};
constexpr int kAttributeCount = 10;

void SetSamplerUnits(Functions& f, GLuint program, const char* name, GLuint first, int count, bool separate) {
  GLint units[kBatchUnits];
  for (int i = 0; i < count; ++i) units[i] = static_cast<GLint>(first) + i;
  const GLint location = f.GetUniformLocation(program, name);
  if (separate)
    f.ProgramUniform1iv(program, location, count, units);
  else
    f.Uniform1iv(location, count, units);
}

// Sets every sampler array's units; a separable program through its own name, a linked one made current.
void SetSamplers(Functions& f, GLuint program, bool separate) {
  if (!separate) f.UseProgram(program);
  SetSamplerUnits(f, program, "u_texture", kStageUnit, kShaderStages, separate);
  SetSamplerUnits(f, program, "u_cube", kStageCubeUnit, kShaderStages, separate);
  SetSamplerUnits(f, program, "u_batch", kBatchFirstUnit, kBatchUnits, separate);
}

struct Block {
  const char* name;
  GLuint binding;
  std::size_t size;
};
constexpr Block kVertexBlock{"FixedFunction", kFixedFunctionBinding, kBlockWindow * sizeof(FixedFunctionBlock)};
constexpr Block kPixelBlock{"FixedFunctionPixel", kFixedFunctionPixelBinding, sizeof(FixedFunctionBlock)};

// Binds the program's block to its binding point; false with the reason when the shader's block is
// missing or not the size of FixedFunctionBlock's.
bool BindBlock(Functions& f, GLuint program, const Block& b, std::string* error) {
  const GLuint block = f.GetUniformBlockIndex(program, b.name);
  GLint size = 0;
  if (block != GL_INVALID_INDEX) f.GetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
  if (block == GL_INVALID_INDEX || size != static_cast<GLint>(b.size)) {
    if (error)
      *error = std::string("the shader's ") + b.name + " block is " + std::to_string(size) + " bytes, not " +
               std::to_string(b.size);
    return false;
  }
  f.UniformBlockBinding(program, block, b.binding);
  return true;
}

// The sources of each stage: the version, the key's defines, the block and the stage's own text.
struct Sources {
  std::string window = "#define FF_WINDOW " + std::to_string(kBlockWindow) + "\n";
  const char* vertex[5];
  const char* fragment[5];
  explicit Sources(const std::string& defines)
      : vertex{"#version 330 core\n", defines.c_str(), window.c_str(), kFixedFunctionBlockGlsl,
               kFixedFunctionVertexGlsl},
        // The fragment stage carries the built-in effect programs it may run in place of the stages.
        fragment{"#version 330 core\n", defines.c_str(), kFixedFunctionBlockGlsl, kEffectTransitionGlsl,
                 kFixedFunctionFragmentGlsl} {}
};

}  // namespace

GLuint BuildFixedFunctionProgram(Functions& f, const std::string& defines, std::string* error) {
  const Sources sources(defines);
  const GLuint program =
      BuildProgram(f, {sources.vertex, 5}, {sources.fragment, 5}, kAttributes, kAttributeCount, error);
  if (!program) return 0;
  if (!BindBlock(f, program, kVertexBlock, error) || !BindBlock(f, program, kPixelBlock, error)) {
    f.DeleteProgram(program);
    return 0;
  }
  SetSamplers(f, program, false);
  return program;
}

GLuint BuildFixedFunctionStage(Functions& f, GLenum stage, const std::string& defines, std::string* error) {
  const Sources sources(defines);
  const bool vertex = stage == GL_VERTEX_SHADER;
  const GLuint program = BuildSeparableStage(f, stage, {vertex ? sources.vertex : sources.fragment, 5},
                                             vertex ? kAttributes : nullptr, vertex ? kAttributeCount : 0, error);
  if (!program) return 0;
  if (!BindBlock(f, program, vertex ? kVertexBlock : kPixelBlock, error)) {
    f.DeleteProgram(program);
    return 0;
  }
  if (!vertex) SetSamplers(f, program, true);
  return program;
}

}  // namespace gl
