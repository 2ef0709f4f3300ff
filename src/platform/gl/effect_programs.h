// The effect programs of a backend: the GLSL vertex and fragment pair of each EffectProgram, built
// on first use and kept, and what a draw with one needs: its typed values by name (floats, booleans,
// vectors, matrices for row vectors, 2D and cube textures, raw blocks copied into the uniform block
// of that name), and the device state a Direct3D 9 device applies around shaders (viewport, depth
// range, clip planes, alpha test, fog). Their GLSL lives in the effect_*.glsl files beside this one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/device_state.h"
#include "platform/gl/gl_loader.h"

namespace gl {

// The GLSL the build embeds: what every effect program shares, and the programs.
extern const char* const kEffectCommonGlsl;
extern const char* const kEffectShadowMapGlsl;
extern const char* const kEffectNormalMapGlsl;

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

  // Makes the state's effect program current with its values, textures and device state; samplers
  // that follow the device's stage 0 take `stage0_sampler`. False when the program does not build
  // (the reason logged once): its draws are then skipped.
  bool Apply(const d3d9::DeviceState& state, const d3d9::VertexLayout& layout, GLuint stage0_sampler);

 private:
  struct Sampler {
    std::string name;
    GLuint unit;
    bool cube;
  };
  struct Program {
    GLuint id = 0;
    bool tried = false;
    std::map<std::string, GLint, std::less<>> locations;  // uniforms by name (-1: the program lacks it)
    std::vector<Sampler> samplers;                        // each on its own unit
  };
  // The program, built the first time; null when it does not build.
  Program* Build(DWORD program);
  Program* Link(DWORD program, Program& p, std::string* error);
  GLint Location(Program& p, const std::string& name);
  // A value that is not a texture into the uniform (or uniform block) of its name, when the program
  // has one.
  void SetValue(Program& p, const std::string& name, const d3d9::EffectValue& value);
  void SetDeviceState(Program& p, const d3d9::DeviceState& state, const d3d9::VertexLayout& layout);
  GLuint SamplerFor(const std::string& name, GLuint stage0_sampler);
  GLuint BlockBuffer(const std::string& name);

  Functions& f_;
  std::map<DWORD, Program> programs_;
  std::map<std::string, GLuint, std::less<>> samplers_;        // own sampler objects by parameter name
  std::map<std::string, GLuint, std::less<>> block_buffers_;   // one uniform buffer per block name
  std::map<std::string, GLuint, std::less<>> block_bindings_;  // and its binding point
};

}  // namespace gl
