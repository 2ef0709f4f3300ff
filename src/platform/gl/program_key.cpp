#include "platform/gl/program_key.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/gl/fixed_function_shader.h"

namespace gl {
namespace {

constexpr std::int32_t kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpBlendTextureAlpha = 13,
                       kOpBlendTextureAlphaPm = 15, kOpMultiplyAdd = 25, kOpLerp = 26;
constexpr std::int32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kResultTemp = 5;

// The operation as the shader tells it apart: every value it does not name combines as modulate.
std::uint8_t ShaderOp(std::int32_t op) {
  const bool named =
      (op >= kOpDisable && op <= 16) || (op >= 18 && op <= 21) || op == 24 || op == kOpMultiplyAdd || op == kOpLerp;
  return static_cast<std::uint8_t>(named ? op : kOpModulate);
}

// An operation with the arguments it does not read cleared (the shader reads the low six bits). On
// the first stage the current colour is still the diffuse one, so an argument naming it names the
// diffuse colour (its modifiers kept): the two spellings share one program.
void Normalise(const IVec4& in, bool first_stage, std::uint8_t out[4]) {
  const std::uint8_t op = ShaderOp(in.v[0]);
  const auto arg = [first_stage](std::int32_t a) {
    auto v = static_cast<std::uint8_t>(a & 0x3F);
    if (first_stage && (v & 15) == kArgCurrent) v = static_cast<std::uint8_t>((v & ~15) | kArgDiffuse);
    return v;
  };
  out[0] = op;
  out[1] = op == kOpSelectArg2 ? 0 : arg(in.v[1]);
  out[2] = op == kOpSelectArg1 ? 0 : arg(in.v[2]);
  out[3] = op == kOpMultiplyAdd || op == kOpLerp ? arg(in.v[3]) : 0;
}

// The batch textures a program samples from: the units in use, rounded up to 2, 4 or 8, so that a
// batch of few textures gets a program that tells few apart.
std::uint8_t BatchUnits(std::int32_t in_use) {
  std::uint8_t units = 2;
  while (units < kBatchUnits && units < in_use) units = static_cast<std::uint8_t>(units * 2);
  return units;
}

bool ReadsTexture(const std::uint8_t op[4]) {
  const auto is_texture = [](std::uint8_t arg) { return (arg & 15) == kArgTexture; };
  return is_texture(op[1]) || is_texture(op[2]) || is_texture(op[3]) || op[0] == kOpBlendTextureAlpha ||
         op[0] == kOpBlendTextureAlphaPm;
}

std::string Ivec4(const std::uint8_t v[4]) {
  return "ivec4(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
         std::to_string(v[3]) + ")";
}

}  // namespace

ProgramKey KeyOf(const FixedFunctionBlock& b) {
  ProgramKey k{};
  for (int s = 0; s < kShaderStages; ++s) {
    if (b.color_op[s].v[0] == kOpDisable) break;
    ProgramKey::Stage& st = k.stage[s];
    Normalise(b.color_op[s], s == 0, st.color);
    if (b.alpha_op[s].v[0] == kOpDisable)
      st.alpha[0] = kOpDisable;
    else
      Normalise(b.alpha_op[s], s == 0, st.alpha);
    const bool reads = ReadsTexture(st.color) || (st.alpha[0] != kOpDisable && ReadsTexture(st.alpha));
    st.texture = static_cast<std::uint8_t>(reads ? b.has_texture.v[s] : kNoTexture);
    st.result = b.result_arg.v[s] == kResultTemp ? kResultTemp : 1;
    k.stages = static_cast<std::uint8_t>(s + 1);
    if (st.texture != kNoTexture) k.tex_stages = static_cast<std::uint8_t>(s + 1);
  }
  k.pretransformed = b.pretransformed != 0;
  k.lighting = !k.pretransformed && b.lighting != 0;
  k.specular = b.specular_enable != 0;
  k.unit_batch = b.unit_batch != 0 && k.stage[0].texture == kTexture2D;
  k.batch_units = k.unit_batch ? BatchUnits(b.unit_batch) : 0;
  k.alpha_test = b.alpha_test >= 1 && b.alpha_test <= 7 ? static_cast<std::uint8_t>(b.alpha_test) : 0;
  k.fog = b.fog_enable != 0;
  if (k.fog && b.fog_table_mode != 0)
    k.fog_table = b.fog_table_mode == 1 || b.fog_table_mode == 3 ? static_cast<std::uint8_t>(b.fog_table_mode) : 2;
  if (b.pixel_program > 0 && b.pixel_program < static_cast<std::int32_t>(kPixelProgramCount)) {
    // An effect program samples the textures of stages 0 and 1 itself, whatever the stages say.
    k.pixel_program = static_cast<std::uint8_t>(b.pixel_program);
    for (int s = 0; s < 2; ++s) k.stage[s].texture = static_cast<std::uint8_t>(b.has_texture.v[s]);
    k.tex_stages = std::max<std::uint8_t>(k.tex_stages, 2);
    // The copy sum reads its coordinates from all four sets.
    if (b.pixel_program == kPixelProgramCopySum || b.pixel_program == kPixelProgramCopySumOverBase)
      k.tex_stages = kShaderStages;
    k.unit_batch = 0;
    k.batch_units = 0;
  }
  k.tex_plain = 1;
  for (int s = 0; s < k.tex_stages; ++s) {
    const IVec4& tci = b.tci[s];  // set, generation, transform count, projected
    if (tci.v[1] != 0 || tci.v[2] != 0 || tci.v[3] != 0) k.tex_plain = 0;
    if (tci.v[1] == 0) k.tex_set[s] = static_cast<std::uint8_t>(std::clamp(tci.v[0], 0, kShaderStages - 1));
  }
  return k;
}

ProgramKey VertexKeyOf(const ProgramKey& key) {
  ProgramKey v{};
  v.pretransformed = key.pretransformed;
  v.lighting = key.lighting;
  v.specular = key.lighting ? key.specular : 0;  // unlit, only the pixels add the specular colour
  v.tex_stages = std::max<std::uint8_t>(key.tex_stages, 1);
  v.tex_plain = key.tex_plain;
  std::copy(std::begin(key.tex_set), std::end(key.tex_set), std::begin(v.tex_set));
  return v;
}

std::string KeyDefines(const ProgramKey& k) {
  auto flag = [](std::uint8_t v) { return v ? "true" : "false"; };
  std::string d = "#define FF_SPECIALISED 1\n";
  d += std::string("#define K_PRETRANSFORMED ") + flag(k.pretransformed) + "\n";
  d += std::string("#define K_LIGHTING ") + flag(k.lighting) + "\n";
  d += std::string("#define K_SPECULAR ") + flag(k.specular) + "\n";
  d += "#define K_TEX_STAGES " + std::to_string(k.tex_stages) + "\n";
  d += "#define K_TEX_PLAIN " + std::to_string(k.tex_plain) + "\n";
  for (int s = 0; s < kShaderStages; ++s)
    d += "#define K_TEX_SET_" + std::to_string(s) + " " + std::to_string(k.tex_set[s]) + "\n";
  const std::uint8_t disabled[4] = {kOpDisable, 0, 0, 0};
  for (int s = 0; s < kShaderStages; ++s) {
    const ProgramKey::Stage& st = k.stage[s];
    const std::string n = std::to_string(s);
    const bool on = s < k.stages;
    d += "#define K_COLOR_OP_" + n + " " + Ivec4(on ? st.color : disabled) + "\n";
    d += "#define K_ALPHA_OP_" + n + " " + Ivec4(on ? st.alpha : disabled) + "\n";
    d += "#define K_TEXTURE_" + n + " " + std::to_string(st.texture) + "\n";
    d += "#define K_RESULT_" + n + " " + std::to_string(on ? st.result : 1) + "\n";
  }
  d += std::string("#define K_UNIT_BATCH ") + flag(k.unit_batch) + "\n";
  d += "#define K_BATCH_UNITS " + std::to_string(k.unit_batch ? k.batch_units : kBatchUnits) + "\n";
  d += "#define K_ALPHA_TEST " + std::to_string(k.alpha_test) + "\n";
  d += std::string("#define K_FOG ") + flag(k.fog) + "\n";
  d += "#define K_FOG_TABLE " + std::to_string(k.fog_table) + "\n";
  d += "#define K_PIXEL_PROGRAM " + std::to_string(k.pixel_program) + "\n";
  // The code the program carries at all.
  d += "#define C_PRETRANSFORMED " + std::to_string(k.pretransformed ? 1 : 0) + "\n";
  d += "#define C_TRANSFORMED " + std::to_string(k.pretransformed ? 0 : 1) + "\n";
  d += "#define C_LIGHTING " + std::to_string(k.lighting ? 1 : 0) + "\n";
  d += "#define C_STAGES " + std::to_string(k.pixel_program ? 0 : k.stages) + "\n";
  d += "#define C_PIXEL_PROGRAM " + std::to_string(k.pixel_program ? 1 : 0) + "\n";
  return d;
}

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
  static_assert(sizeof(ProgramKey) == kShaderStages * sizeof(ProgramKey::Stage) + 12 + kShaderStages,
                "a key has no padding");
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof key));
}

}  // namespace gl
