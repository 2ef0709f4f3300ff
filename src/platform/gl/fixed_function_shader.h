// The shader programs that play Direct3D 9's fixed-function pipeline: pre-transformed or
// transformed vertices, eight lights with a material, fog, texture-coordinate selection and
// transforms, four texture stages with their colour and alpha operations, and the alpha test. Their
// inputs are the FixedFunction uniform block (fixed_function_block.h); their one GLSL source lives in
// the fixed_function_*.glsl files beside this one, which the build embeds. Built without defines it
// is the general program, which reads every choice from the block; with a ProgramKey's defines
// (program_key.h) it is specialised to that key's choices.
#pragma once

#include <string>

#include "platform/gl/gl_loader.h"

namespace gl {

// The embedded GLSL: the block declaration both stages share, and the two stages.
extern const char* const kFixedFunctionBlockGlsl;
extern const char* const kFixedFunctionVertexGlsl;
extern const char* const kFixedFunctionFragmentGlsl;
// The built-in effect programs (GLSL functions the fragment stage calls in place of its stages).
extern const char* const kEffectTransitionGlsl;

// Vertex attribute slots.
enum Attribute {
  kAttrPosition = 0,
  kAttrNormal,
  kAttrDiffuse,
  kAttrSpecular,
  kAttrPointSize,
  kAttrTex0,
  kAttrUnit = 9,
  // Read by the effect programs only.
  kAttrTangent = 10,
  kAttrBinormal = 11,
  kAttrCount
};

// Texture units. Stage s samples its 2D texture on unit kStageUnit + s and its cube texture on
// kStageCubeUnit + s; a batch carrying texture changes samples stage 0 on the batch units; textures
// are bound on the scratch unit, which no program samples, to be made, filled and mipmapped.
constexpr GLuint kStageUnit = 0;
constexpr GLuint kStageCubeUnit = 4;
constexpr GLuint kBatchFirstUnit = 8;
constexpr int kBatchUnits = 8;
constexpr GLuint kScratchUnit = 16;

// The binding points of the vertex stage's window of blocks and of the fragment stage's block; the
// effect programs' blocks take the points after them. The window holds kBlockWindow blocks (16,128
// bytes: within the 16 KiB every GL 3.3 driver allows a block).
constexpr GLuint kFixedFunctionBinding = 0;
constexpr GLuint kFixedFunctionPixelBinding = 1;
constexpr GLuint kFirstEffectBinding = 2;
constexpr int kBlockWindow = 7;

// Compiles and links the program from the embedded GLSL with `defines` (lines of #define, empty for
// the general program) before it, binds its attributes, samplers and block. 0 with the reason in
// `error` when it does not build or its block does not match FixedFunctionBlock.
GLuint BuildFixedFunctionProgram(Functions& f, const std::string& defines, std::string* error);

// The same, one stage alone (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) as a separable program, for a
// pipeline (needs Functions::separate_stages). The stages of one program run alike in a pipeline,
// so one vertex program serves every fragment program whose key needs the same vertex stage.
GLuint BuildFixedFunctionStage(Functions& f, GLenum stage, const std::string& defines, std::string* error);

}  // namespace gl
