// The effect programs of a backend: the GLSL vertex and fragment pair of each EffectProgram, built
// on first use and kept, and what a draw with one needs: its typed values by name (floats, booleans,
// vectors, matrices for row vectors, 2D and cube textures, raw blocks copied into the uniform block
// of that name), and the device state a Direct3D 9 device applies around shaders (viewport, depth
// range, clip planes, alpha test, fog). The blocks of a draw go together into the backend's stream
// of shader inputs, so that setting them makes no buffer store. Their GLSL lives in the effect_*.glsl
// files beside this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/device_state.h"
#include "platform/gl/gl_loader.h"
#include "platform/gl/stream_buffer.h"

namespace gl {

// The GLSL the build embeds: what every effect program shares, and the programs.
extern const char* const kEffectCommonGlsl;
extern const char* const kEffectShadowMapGlsl;
extern const char* const kEffectNormalMapGlsl;
extern const char* const kEffectLive2DGlsl;

// The GLSL defines and body of an effect program (empty for kEffectProgramNone and unknown ones).
struct EffectSource {
  std::string defines;
  const char* body = nullptr;
};
EffectSource EffectSourceOf(DWORD program);

// Texture units of the effect programs' samplers (after the stage, batch and scratch units).
constexpr GLuint kEffectFirstUnit = 20;
constexpr int kEffectUnits = 8;

class EffectPrograms {
 public:
  explicit EffectPrograms(Functions& f) : f_(f) {}
  ~EffectPrograms();
  EffectPrograms(const EffectPrograms&) = delete;
  EffectPrograms& operator=(const EffectPrograms&) = delete;

  // Where the uniform blocks go: the ring of shader inputs, a block starting at a multiple of
  // `align` (the context's offset alignment).
  struct BlockStream {
    StreamBuffer& ring;
    std::size_t align;
  };

  // Makes the state's effect program current with its values, textures and device state; samplers
  // that follow the device's stage 0 take stage_samplers[0], its blocks are written to `blocks`.
  // A sampler named "StageTex<i>" reads the texture bound to the device's stage i (below
  // kShaderStages) through stage_samplers[i], as a compiled shader reads its sampler registers.
  // False when the program does not build (the reason logged once): its draws are then skipped.
  bool Apply(const d3d9::DeviceState& state, const d3d9::VertexLayout& layout, const GLuint* stage_samplers,
             const BlockStream& blocks);

 private:
  struct Sampler {
    std::string name;
    GLuint unit;
    bool cube;
  };
  struct Block {
    GLuint binding = 0;  // 0: the program has no block of the name
    std::size_t size = 0;
  };
  struct Program {
    GLuint id = 0;
    bool tried = false;
    std::map<std::string, GLint, std::less<>> locations;  // uniforms by name (-1: the program lacks it)
    std::map<std::string, Block, std::less<>> blocks;     // uniform blocks by name, bound on first use
    std::vector<Sampler> samplers;                        // each on its own unit
  };
  // A block's bytes placed in `staged_`, to be bound at `binding`.
  struct StagedBlock {
    GLuint binding;
    std::size_t offset;
    std::size_t size;
  };
  // The program, built the first time; null when it does not build.
  Program* Build(DWORD program);
  Program* Link(DWORD program, Program& p, std::string* error);
  GLint Location(Program& p, const std::string& name);
  const Block& BlockOf(Program& p, const std::string& name);
  // A value that is not a texture into the uniform of its name, or a block's bytes into `staged_`
  // at a multiple of `align`, when the program has one.
  void SetValue(Program& p, const std::string& name, const d3d9::EffectValue& value, std::size_t align);
  // The staged blocks in one write to the ring, each bound to its binding point.
  void SendBlocks(const BlockStream& blocks);
  void SetDeviceState(Program& p, const d3d9::DeviceState& state, const d3d9::VertexLayout& layout);
  GLuint SamplerFor(const std::string& name, GLuint stage0_sampler);

  Functions& f_;
  std::map<DWORD, Program> programs_;
  std::map<std::string, GLuint, std::less<>> samplers_;        // own sampler objects by parameter name
  std::map<std::string, GLuint, std::less<>> block_bindings_;  // a binding point per block name
  std::vector<std::uint8_t> staged_;                           // the blocks of the draw being applied
  std::vector<StagedBlock> staged_blocks_;
};

}  // namespace gl
