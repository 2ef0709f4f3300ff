// Keys of the specialised fixed-function programs: state that draws alike gives one key, state that
// draws differently gives another, and the key's #define lines hold what the shader must fold.
#include "platform/gl/program_key.h"

#include <gtest/gtest.h>

namespace {

// The block of a plain textured quad: stage 0 modulates texture and diffuse, stage 1 is off.
gl::FixedFunctionBlock TexturedQuad() {
  // Zeroed first, so lighting, fog, alpha test and coordinate routing start switched off. The
  // tests alter a fresh copy of this block, so a key that differs can be put down to that
  // alteration.
  gl::FixedFunctionBlock b{};
  // The four slots are the operation, argument 1, argument 2 and argument 0, in that order.
  // MODULATE reads only the middle two, so the last one must not reach the key.
  b.color_op[0] = {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT}};
  b.alpha_op[0] = {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT}};
  for (int s = 1; s < gl::kShaderStages; ++s) {
    // The disabled stages carry arguments that are not zero on purpose: the key has to clear them,
    // as the define for stage 1 shows further down.
    b.color_op[s] = {{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_CURRENT}};
    b.alpha_op[s] = {{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTA_CURRENT}};
  }
  b.result_arg = {{D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT}};
  b.has_texture = {{gl::kTexture2D, gl::kNoTexture, gl::kNoTexture, gl::kNoTexture}};
  b.pretransformed = 1;
  return b;
}

TEST(ProgramKeyTest, StateThatDrawsAlikeGivesOneKey) {
  const gl::ProgramKey base = gl::KeyOf(TexturedQuad());
  EXPECT_EQ(base.stages, 1);
  EXPECT_EQ(base.tex_stages, 1);
  struct Case {
    const char* what;
    void (*change)(gl::FixedFunctionBlock&);
  };
  const Case same[] = {
      {"values the program reads from the block",
       [](gl::FixedFunctionBlock& b) {
         b.texture_factor = {{1, 0, 0, 1}};
         b.alpha_ref = 99;
         b.fog_color = {{0, 1, 0, 1}};
         b.world.m[0] = 3;
       }},
      {"stages after the first disabled one",
       [](gl::FixedFunctionBlock& b) {
         b.color_op[2] = {{D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, 0}};
         b.has_texture.v[2] = gl::kTextureCube;
       }},
      {"a texture bound on a disabled stage", [](gl::FixedFunctionBlock& b) { b.has_texture.v[1] = gl::kTexture2D; }},
      {"arg0 of an operation that does not read it",
       [](gl::FixedFunctionBlock& b) { b.color_op[0].v[3] = D3DTA_TFACTOR; }},
      {"alpha-test functions that never discard", [](gl::FixedFunctionBlock& b) { b.alpha_test = D3DCMP_ALWAYS; }},
      {"lighting on pre-transformed vertices", [](gl::FixedFunctionBlock& b) { b.lighting = 1; }},
      {"the fog table while fog is off", [](gl::FixedFunctionBlock& b) { b.fog_table_mode = D3DFOG_LINEAR; }},
      {"bits of an argument the shader does not read", [](gl::FixedFunctionBlock& b) { b.color_op[0].v[1] |= 0x40; }},
      {"the current colour named on the first stage, where it is the diffuse one",
       [](gl::FixedFunctionBlock& b) {
         // The base names D3DTA_DIFFUSE here. On stage 0 nothing has been computed yet, so the
         // current colour starts as the diffuse one and both spellings must fold to one key.
         b.color_op[0].v[2] = D3DTA_CURRENT;
         b.alpha_op[0].v[2] = D3DTA_CURRENT;
       }},
      {"the set of a stage whose texture no operation reads", [](gl::FixedFunctionBlock& b) { b.tci[1].v[0] = 3; }},
      {"the transform of a stage whose texture no operation reads",
       [](gl::FixedFunctionBlock& b) { b.tci[1].v[2] = D3DTTFF_COUNT2; }},
  };
  for (const Case& c : same) {
    gl::FixedFunctionBlock b = TexturedQuad();
    c.change(b);
    EXPECT_EQ(gl::KeyOf(b), base) << c.what;
    // Equal keys must also hash alike, or a hashed lookup would miss a program that already
    // exists.
    EXPECT_EQ(gl::ProgramKeyHash()(gl::KeyOf(b)), gl::ProgramKeyHash()(base)) << c.what;
  }
  const Case different[] = {
      {"another operation", [](gl::FixedFunctionBlock& b) { b.color_op[0].v[0] = D3DTOP_MODULATE2X; }},
      {"another argument", [](gl::FixedFunctionBlock& b) { b.alpha_op[0].v[2] = D3DTA_TFACTOR; }},
      {"a second stage", [](gl::FixedFunctionBlock& b) { b.color_op[1].v[0] = D3DTOP_ADD; }},
      {"no texture where the stage reads one", [](gl::FixedFunctionBlock& b) { b.has_texture.v[0] = gl::kNoTexture; }},
      {"a cube texture", [](gl::FixedFunctionBlock& b) { b.has_texture.v[0] = gl::kTextureCube; }},
      {"the alpha test", [](gl::FixedFunctionBlock& b) { b.alpha_test = D3DCMP_GREATER; }},
      {"fog", [](gl::FixedFunctionBlock& b) { b.fog_enable = 1; }},
      {"specular", [](gl::FixedFunctionBlock& b) { b.specular_enable = 1; }},
      {"transformed vertices", [](gl::FixedFunctionBlock& b) { b.pretransformed = 0; }},
      {"a batch of textures", [](gl::FixedFunctionBlock& b) { b.unit_batch = 1; }},
      {"the result into temp", [](gl::FixedFunctionBlock& b) { b.result_arg.v[0] = D3DTA_TEMP; }},
      {"another vertex set", [](gl::FixedFunctionBlock& b) { b.tci[0].v[0] = 1; }},
      {"generated coordinates", [](gl::FixedFunctionBlock& b) { b.tci[0].v[1] = 1; }},
      {"transformed coordinates", [](gl::FixedFunctionBlock& b) { b.tci[0].v[2] = D3DTTFF_COUNT2; }},
      {"projected coordinates", [](gl::FixedFunctionBlock& b) { b.tci[0].v[3] = 1; }},
  };
  for (const Case& c : different) {
    gl::FixedFunctionBlock b = TexturedQuad();
    c.change(b);
    // Hashes are not compared here, since different keys may collide; only equality has to tell
    // them apart.
    EXPECT_FALSE(gl::KeyOf(b) == base) << c.what;
  }
}

TEST(ProgramKeyTest, TexturesNoOperationReadsAreLeftOut) {
  gl::FixedFunctionBlock b = TexturedQuad();
  // SELECTARG2 reads just the diffuse in slot 2, and the alpha operation's SELECTARG1 just the
  // diffuse in slot 1. The texture is named in both, but only in slots that go unread, so the key
  // drops it although one is bound.
  b.color_op[0] = {{D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0}};
  b.alpha_op[0] = {{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0}};
  b.unit_batch = 1;
  const gl::ProgramKey k = gl::KeyOf(b);
  EXPECT_EQ(k.stage[0].texture, gl::kNoTexture);
  EXPECT_EQ(k.tex_stages, 0);
  // With nothing sampled there is no texture to choose within a batch, so the batch switch is
  // dropped as well.
  EXPECT_EQ(k.unit_batch, 0);
  // The operations that read the texture's alpha without naming it as an argument.
  b.alpha_op[0].v[0] = D3DTOP_BLENDTEXTUREALPHA;
  EXPECT_EQ(gl::KeyOf(b).stage[0].texture, gl::kTexture2D);
  EXPECT_EQ(gl::KeyOf(b).unit_batch, 1);
}

// Past the first stage the current colour is what the stages before made, not the diffuse one.
TEST(ProgramKeyTest, TheCurrentColourIsTheDiffuseOneOnlyOnTheFirstStage) {
  gl::FixedFunctionBlock b = TexturedQuad();
  b.color_op[1] = {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 0}};
  b.has_texture.v[1] = gl::kTexture2D;
  const gl::ProgramKey current = gl::KeyOf(b);
  // Stage 1 now takes the vertex diffuse instead of the result of stage 0, which gives another
  // picture and needs another program.
  b.color_op[1].v[2] = D3DTA_DIFFUSE;
  EXPECT_FALSE(gl::KeyOf(b) == current);
  // The argument's modifiers stay with it on the first stage.
  b = TexturedQuad();
  // The complement is a flag bit beside the selector. Folding may replace only the selector:
  // CURRENT with the flag, 0x11, turns into DIFFUSE with the flag, 0x10.
  b.color_op[0].v[2] = D3DTA_CURRENT | D3DTA_COMPLEMENT;
  const gl::ProgramKey complement = gl::KeyOf(b);
  EXPECT_FALSE(complement == gl::KeyOf(TexturedQuad()));
  b.color_op[0].v[2] = D3DTA_DIFFUSE | D3DTA_COMPLEMENT;
  EXPECT_EQ(gl::KeyOf(b), complement);
}

// A batch's program tells apart only as many textures as the batch may hold: 2, 4 or 8.
TEST(ProgramKeyTest, ABatchsProgramTellsApartTheTexturesItMayHold) {
  // The count is rounded up to the next size on offer, so 3 textures use the program for 4 and 5
  // use the one for 8. Counts from 1 to 8 thus need three programs and not eight.
  const struct {
    std::int32_t in_use;
    std::uint8_t units;
  } cases[] = {{1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}};
  for (const auto& c : cases) {
    gl::FixedFunctionBlock b = TexturedQuad();
    b.unit_batch = c.in_use;
    const gl::ProgramKey k = gl::KeyOf(b);
    EXPECT_EQ(k.batch_units, c.units) << c.in_use;
    // The newline is part of the searched text, so a longer number that merely starts with the
    // same digit cannot match.
    EXPECT_NE(gl::KeyDefines(k).find("#define K_BATCH_UNITS " + std::to_string(c.units) + "\n"), std::string::npos)
        << c.in_use;
  }
}

// Keys that differ only in what the pixels do share one vertex stage; what the vertices do parts them.
TEST(ProgramKeyTest, KeysShareTheVertexStageTheirVerticesNeed) {
  // The vertex key is derived from a full key, so KeyOf comes first. The base goes through the
  // same two steps as each case, which leaves only the vertex-side differences to compare.
  const gl::ProgramKey base = gl::VertexKeyOf(gl::KeyOf(TexturedQuad()));
  struct Case {
    const char* what;
    void (*change)(gl::FixedFunctionBlock&);
    bool same;
  };
  const Case cases[] = {
      {"another operation", [](gl::FixedFunctionBlock& b) { b.color_op[0].v[0] = D3DTOP_MODULATE2X; }, true},
      {"no texture sampled", [](gl::FixedFunctionBlock& b) { b.has_texture.v[0] = gl::kNoTexture; }, true},
      {"a batch of textures", [](gl::FixedFunctionBlock& b) { b.unit_batch = 3; }, true},
      {"the alpha test and fog",
       [](gl::FixedFunctionBlock& b) {
         b.alpha_test = D3DCMP_GREATER;
         b.fog_enable = 1;
       },
       true},
      {"specular added to unlit pixels", [](gl::FixedFunctionBlock& b) { b.specular_enable = 1; }, true},
      {"transformed vertices", [](gl::FixedFunctionBlock& b) { b.pretransformed = 0; }, false},
      {"another vertex set", [](gl::FixedFunctionBlock& b) { b.tci[0].v[0] = 1; }, false},
      {"transformed coordinates", [](gl::FixedFunctionBlock& b) { b.tci[0].v[2] = D3DTTFF_COUNT2; }, false},
      {"a second set of coordinates",
       [](gl::FixedFunctionBlock& b) {
         // The operation and the texture are set together so that stage 1 is live and samples
         // something; the vertex stage then has a second set of coordinates to pass on.
         b.color_op[1] = {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 0}};
         b.has_texture.v[1] = gl::kTexture2D;
       },
       false},
  };
  for (const Case& c : cases) {
    gl::FixedFunctionBlock b = TexturedQuad();
    c.change(b);
    EXPECT_EQ(gl::VertexKeyOf(gl::KeyOf(b)) == base, c.same) << c.what;
  }
}

TEST(ProgramKeyTest, OperationsTheShaderDoesNotNameCombineAsModulate) {
  gl::FixedFunctionBlock b = TexturedQuad();
  const gl::ProgramKey modulate = gl::KeyOf(b);
  // 17, 22 and 23 are Direct3D operations, premodulate and the two bump mappings, while the others
  // lie outside the enumeration. 257 would turn into 1, D3DTOP_DISABLE, if it were cut to eight
  // bits before being checked, so the full value has to be tested.
  for (std::int32_t op : {0, 17, 22, 23, 27, 257, -1}) {
    b.color_op[0].v[0] = op;
    EXPECT_EQ(gl::KeyOf(b), modulate) << op;
  }
}

TEST(ProgramKeyTest, DefinesHoldTheKeysConstants) {
  gl::FixedFunctionBlock b = TexturedQuad();
  b.alpha_test = D3DCMP_GREATER;
  const std::string d = gl::KeyDefines(gl::KeyOf(b));
  EXPECT_NE(d.find("#define FF_SPECIALISED 1\n"), std::string::npos);
  // 4 is D3DTOP_MODULATE, 2 is D3DTA_TEXTURE and the first 0 is D3DTA_DIFFUSE. The last slot held
  // D3DTA_CURRENT, which is 1, and is written as 0 because MODULATE does not read it.
  EXPECT_NE(d.find("#define K_COLOR_OP_0 ivec4(4, 2, 0, 0)\n"), std::string::npos) << d;
  // 1 is D3DTOP_DISABLE; the texture and current arguments of the disabled stage are cleared.
  EXPECT_NE(d.find("#define K_COLOR_OP_1 ivec4(1, 0, 0, 0)\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_TEXTURE_0 1\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_ALPHA_TEST 5\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_PRETRANSFORMED true\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_TEX_STAGES 1\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_TEX_PLAIN 1\n"), std::string::npos) << d;
  EXPECT_NE(d.find("#define K_TEX_SET_0 0\n"), std::string::npos) << d;
  // A transform and another vertex set on stage 0 together must take K_TEX_PLAIN from 1 to 0, and
  // the set number must reach the define as it stands.
  b.tci[0].v[2] = D3DTTFF_COUNT2;
  b.tci[0].v[0] = 2;
  const std::string transformed = gl::KeyDefines(gl::KeyOf(b));
  EXPECT_NE(transformed.find("#define K_TEX_PLAIN 0\n"), std::string::npos) << transformed;
  EXPECT_NE(transformed.find("#define K_TEX_SET_0 2\n"), std::string::npos) << transformed;
}

}  // namespace
