// What a specialised fixed-function program holds as constants: the parts of the FixedFunction
// block that choose code paths (stages in use with their operations and arguments, the kind of
// texture each samples, pre-transformed vertices, lighting, specular, the alpha-test function, fog).
// Two blocks that draw alike give equal keys: arguments an operation does not read, textures no
// operation samples and stages after the first disabled one are left out. The key becomes lines of
// #define before the one shader source, which the compiler folds into a program doing only that work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gl/fixed_function_block.h"

namespace gl {

struct ProgramKey {
  struct Stage {
    std::uint8_t color[4];  // op, arg1, arg2, arg0 (0 where the op does not read the argument)
    std::uint8_t alpha[4];
    std::uint8_t texture;  // TextureKind; none when neither operation reads the texture
    std::uint8_t result;   // 1 current, 5 temp
    bool operator==(const Stage&) const = default;
  };
  Stage stage[kShaderStages];  // all zero from the first disabled stage on
  std::uint8_t stages;         // stages before the first disabled one
  std::uint8_t tex_stages;     // texture-coordinate sets the vertex stage must produce
  std::uint8_t tex_plain;      // each of them a vertex set as it stands: none generated, transformed, projected
  std::uint8_t tex_set[kShaderStages];  // the vertex set each of them reads (0 where it generates its own)
  std::uint8_t pretransformed;
  std::uint8_t lighting;
  std::uint8_t specular;
  std::uint8_t unit_batch;   // stage 0 samples per-vertex batch textures
  std::uint8_t batch_units;  // how many it tells apart: 2, 4 or 8 (0 without a batch)
  std::uint8_t alpha_test;   // comparison 1..7, 0 when nothing is ever discarded
  std::uint8_t fog;
  std::uint8_t fog_table;      // 0 vertex fog, 1 exp, 2 exp2, 3 linear
  std::uint8_t pixel_program;  // a built-in effect program in place of the stages, 0 none

  bool operator==(const ProgramKey&) const = default;
};

ProgramKey KeyOf(const FixedFunctionBlock& block);

// The part of a key the vertex stage reads (the rest cleared): the keys of one vertex stage share its
// program in a pipeline. At least one set of coordinates is produced, so that the keys that sample
// no texture share the stage of those that sample one.
ProgramKey VertexKeyOf(const ProgramKey& key);

// The #define lines that specialise the shader source for the key.
std::string KeyDefines(const ProgramKey& key);

struct ProgramKeyHash {
  std::size_t operator()(const ProgramKey& key) const;
};

}  // namespace gl
