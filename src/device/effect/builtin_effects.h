// The effects the device can run: each is a built-in pixel program of the platform's device with
// the technique and parameter names the game uses for it. Effect files in the content name one of
// these (effect_file.h); no shader is compiled from the files themselves.
#pragma once

#include <string_view>

#include "platform/d3d9/d3d9_constants.h"

struct BuiltInTechnique {
  const char* name;
  unsigned passes;
};

struct BuiltInParameter {
  const char* name;
  unsigned reg;  // the float register of the pixel program (its x)
};

struct BuiltInEffect {
  const char* name;
  DWORD program;  // a PixelProgram
  const BuiltInTechnique* techniques;
  unsigned technique_count;
  const BuiltInParameter* parameters;
  unsigned parameter_count;
};

// The built-in effect of that name (compared without case), or null.
const BuiltInEffect* FindBuiltInEffect(std::string_view name);
