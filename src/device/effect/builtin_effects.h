// The effects the device can run: each is a built-in program of the platform's device with the
// technique and parameter names the game uses for it. Effect files in the content name one of these
// (effect_file.h); no shader is compiled from the files themselves. An effect is either a pixel
// program reading float registers in place of the texture stages, or a set of effect programs
// (one per pass of each technique) replacing both stages and reading typed parameters by name.
#pragma once

#include <string_view>

#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3d9/effect_values.h"

struct BuiltInTechnique {
  const char* name;
  unsigned passes;
  // The EffectProgram of pass 0 (pass p runs first_program + p); kEffectProgramNone: every pass
  // runs the effect's pixel program.
  DWORD first_program;
};

struct BuiltInParameter {
  const char* name;
  d3d9::EffectValueType type;
  unsigned reg;    // a float of a pixel-program effect: the register it fills (its x)
  unsigned bytes;  // a raw block: its size in bytes
};

struct BuiltInEffect {
  const char* name;
  DWORD pixel_program;  // a PixelProgram, kPixelProgramFixed for effects of effect programs
  const BuiltInTechnique* techniques;
  unsigned technique_count;
  const BuiltInParameter* parameters;
  unsigned parameter_count;
};

// The built-in effect of that name (compared without case), or null.
const BuiltInEffect* FindBuiltInEffect(std::string_view name);
