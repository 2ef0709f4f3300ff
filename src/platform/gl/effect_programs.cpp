/*
 * Apply drives everything here: it finds the state's effect program, linking it on first use,
 * makes it current and feeds it values, blocks, textures, samplers and device state. Uniforms are
 * set on whichever program is current, so that step has to come first. Raw blocks gather in a
 * staging buffer while the values are walked, then go to the ring in one write and are bound by
 * range. Uniform locations, block lookups and sampler units are cached per program, while sampler
 * objects and block binding points are shared between programs by name.
 */
#include "platform/gl/effect_programs.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <SDL_log.h>

#include "platform/gl/fixed_function_block.h"
#include "platform/gl/fixed_function_shader.h"
#include "platform/gl/shader_build.h"

namespace gl {
namespace {

// How an effect program's sampler filters and addresses: the field's pictures as the device's
// stage 0 says, normal maps repeating, projected and cube maps clamped, the shadow map unfiltered.
enum class SamplerKind { kStage0, kRepeat, kClamp, kNearestClamp };

// The device stage a sampler named "StageTex<i>" reads, or −1.
int StageOfSampler(std::string_view name) {
  // The name must be the prefix plus exactly one character: "StageTex2" gives 2, while "StageTex7"
  // is past the four stages and gives −1, as does a bare "StageTex".
  constexpr std::string_view kPrefix = "StageTex";
  if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix) return -1;
  const int stage = name.back() - '0';
  return stage >= 0 && stage < kShaderStages ? stage : -1;
}

// Matching is by exact name, and a name not listed repeats with mipmaps, so a new sampler that has
// to clamp or stay unfiltered must be added here.
SamplerKind SamplerKindOf(std::string_view name) {
  if (name == "DecaleTex" || name == "SceneTex") return SamplerKind::kStage0;
  if (name == "ShadowTex") return SamplerKind::kNearestClamp;
  if (name == "ReflectMap" || name == "UnderMap" || name == "CubeMap") return SamplerKind::kClamp;
  return SamplerKind::kRepeat;
}

}  // namespace

// An unknown number yields a null body, which Link reports as an error.
EffectSource EffectSourceOf(DWORD program) {
  if (program == kEffectProgramShadowCaster) return {"#define SHADOW_CASTER\n", kEffectShadowMapGlsl};
  if (program == kEffectProgramShadowReceiver) return {"", kEffectShadowMapGlsl};
  // The material range ends where the Live2D range starts, so the order of these constants
  // matters. The third material program gets "#define TECHNIQUE 2".
  if (program >= kEffectProgramMaterialFirst && program < kEffectProgramLive2DFirst)
    return {"#define TECHNIQUE " + std::to_string(program - kEffectProgramMaterialFirst) + "\n", kEffectNormalMapGlsl};
  if (program >= kEffectProgramLive2DFirst && program < kEffectProgramCount) {
    // Three consecutive numbers share a technique, one for each pass: offset 7 becomes TECHNIQUE
    // 2, PASS 1.
    const DWORD at = program - kEffectProgramLive2DFirst;
    return {"#define TECHNIQUE " + std::to_string(at / 3) + "\n#define PASS " + std::to_string(at % 3) + "\n",
            kEffectLive2DGlsl};
  }
  return {};
}

// The function table is held by reference and must outlive this object, and the GL context must
// still be current here. Programs that failed to build have id 0 and are passed over.
EffectPrograms::~EffectPrograms() {
  if (!f_.DeleteProgram) return;
  for (auto& [id, p] : programs_)
    if (p.id) f_.DeleteProgram(p.id);
  for (auto& [name, sampler] : samplers_) f_.DeleteSamplers(1, &sampler);
}

EffectPrograms::Program* EffectPrograms::Build(DWORD program) {
  // The reference stays good while other programs are added, because a std::map does not move its
  // nodes.
  Program& p = programs_[program];
  if (p.tried) return p.id ? &p : nullptr;
  // Set before linking, so a program that fails is tried and logged once; later calls see id 0 and
  // return null at once.
  p.tried = true;
  std::string reason;
  Program* built = Link(program, p, &reason);
  if (!built) SDL_LogError(SDL_LOG_CATEGORY_RENDER, "effect program %u does not build: %s", program, reason.c_str());
  return built;
}

EffectPrograms::Program* EffectPrograms::Link(DWORD program, Program& p, std::string* error) {
  const EffectSource source = EffectSourceOf(program);
  if (!source.body) {
    if (error) *error = "no effect program " + std::to_string(program);
    return nullptr;
  }
  // Both stages compile the same body, and the stage define selects the half that applies. GLSL
  // wants #version ahead of everything else, so the defines go in as the second string.
  const std::string vertex_defines = "#define VERTEX_STAGE\n" + source.defines;
  const std::string fragment_defines = "#define FRAGMENT_STAGE\n" + source.defines;
  const char* vertex[] = {"#version 330 core\n", vertex_defines.c_str(), kEffectCommonGlsl, source.body};
  const char* fragment[] = {"#version 330 core\n", fragment_defines.c_str(), kEffectCommonGlsl, source.body};
  // Indexed by attribute slot; slots without a name here stay null.
  const char* attributes[kAttrCount] = {};
  attributes[kAttrPosition] = "a_position";
  attributes[kAttrNormal] = "a_normal";
  attributes[kAttrDiffuse] = "a_diffuse";
  attributes[kAttrTex0] = "a_tex0";
  attributes[kAttrTex0 + 1] = "a_tex1";
  attributes[kAttrTangent] = "a_tangent";
  attributes[kAttrBinormal] = "a_binormal";
  p.id = BuildProgram(f_, {vertex, 4}, {fragment, 4}, attributes, kAttrCount, error);
  if (!p.id) return nullptr;
  // Every sampler gets its own unit, so that 2D and cube samplers never share one.
  f_.UseProgram(p.id);
  GLint count = 0;
  f_.GetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  GLuint unit = kEffectFirstUnit;
  for (GLint i = 0; i < count; ++i) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    f_.GetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    // The linker lists only uniforms in use, so a sampler that was optimised away takes no unit.
    if (type != GL_SAMPLER_2D && type != GL_SAMPLER_CUBE) continue;
    // Units 20 to 27 are available, so a ninth sampler fails the build. Resetting the id makes
    // Build return null for this program from then on.
    if (unit >= kEffectFirstUnit + kEffectUnits) {
      if (error) *error = std::string("too many samplers in effect program ") + std::to_string(program);
      f_.DeleteProgram(p.id);
      p.id = 0;
      return nullptr;
    }
    // The unit is part of the program's own state, so setting it once at link time is enough.
    f_.Uniform1i(f_.GetUniformLocation(p.id, name), static_cast<GLint>(unit));
    p.samplers.push_back({name, unit++, type == GL_SAMPLER_CUBE});
  }
  return &p;
}

// A location of −1 is cached too, so a missing uniform is looked up once; GL silently ignores
// uniform calls made with −1.
GLint EffectPrograms::Location(Program& p, const std::string& name) {
  auto it = p.locations.find(name);
  if (it == p.locations.end()) it = p.locations.emplace(name, f_.GetUniformLocation(p.id, name.c_str())).first;
  return it->second;
}

GLuint EffectPrograms::SamplerFor(const std::string& name, GLuint stage0_sampler) {
  const SamplerKind kind = SamplerKindOf(name);
  // The device's sampler is returned without being cached: it can differ from draw to draw, and
  // the destructor must delete only the objects generated below.
  if (kind == SamplerKind::kStage0) return stage0_sampler;
  // The name alone decides the sampler's settings, which is why programs with a parameter of the
  // same name can share one object.
  auto it = samplers_.find(name);
  if (it != samplers_.end()) return it->second;
  GLuint s = 0;
  f_.GenSamplers(1, &s);
  const bool clamp = kind != SamplerKind::kRepeat;
  const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  f_.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  f_.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  f_.SamplerParameteri(s, GL_TEXTURE_WRAP_R, wrap);
  const bool nearest = kind == SamplerKind::kNearestClamp;
  f_.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  f_.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  samplers_.emplace(name, s);
  return s;
}

const EffectPrograms::Block& EffectPrograms::BlockOf(Program& p, const std::string& name) {
  auto it = p.blocks.find(name);
  if (it != p.blocks.end()) return it->second;
  Block block;
  // A block the program lacks is cached as well, with binding 0. That needs kFirstEffectBinding to
  // be above 0, or a real block would look absent.
  const GLuint index = f_.GetUniformBlockIndex(p.id, name.c_str());
  GLint size = 0;
  if (index != GL_INVALID_INDEX) f_.GetActiveUniformBlockiv(p.id, index, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
  if (size > 0) {
    // Binding points are handed out in order of first use, so the third new name gets
    // kFirstEffectBinding + 2. A name keeps its point in every program that declares it.
    auto binding = block_bindings_.find(name);
    if (binding == block_bindings_.end())
      binding = block_bindings_.emplace(name, kFirstEffectBinding + static_cast<GLuint>(block_bindings_.size())).first;
    f_.UniformBlockBinding(p.id, index, binding->second);
    block = {binding->second, static_cast<std::size_t>(size)};
  }
  return p.blocks.emplace(name, block).first->second;
}

void EffectPrograms::SetValue(Program& p, const std::string& name, const d3d9::EffectValue& value, std::size_t align) {
  using Type = d3d9::EffectValueType;
  if (value.type == Type::kTexture) return;  // bound with the samplers
  if (value.type == Type::kBlock) {
    const Block& block = BlockOf(p, name);
    if (!block.binding) return;
    // The block's bytes as set, the rest of the block (its padding to whole vectors) zero.
    const std::size_t offset = (staged_.size() + align - 1) / align * align;
    staged_.resize(offset + block.size, 0);
    // Bytes beyond the program's block are cut off and a shorter value leaves zeros behind it. The
    // staged size is always the declared one, since the bound range has to cover the whole block.
    std::memcpy(staged_.data() + offset, value.bytes.data(), std::min(block.size, value.bytes.size()));
    staged_blocks_.push_back({block.binding, offset, block.size});
    return;
  }
  const GLint at = Location(p, name);
  if (at < 0) return;
  const auto* floats = reinterpret_cast<const float*>(value.bytes.data());
  switch (value.type) {
    case Type::kFloat:
      f_.Uniform1f(at, floats[0]);
      break;
    // Read as a 32-bit integer in which any nonzero value means true.
    case Type::kBool: {
      std::int32_t flag = 0;
      std::memcpy(&flag, value.bytes.data(), 4);
      f_.Uniform1i(at, flag != 0);
      break;
    }
    case Type::kVector:
      f_.Uniform4fv(at, 1, floats);
      break;
    case Type::kMatrix:
      // Rows as Direct3D keeps them: the program multiplies row vectors (v * m).
      f_.UniformMatrix4fv(at, 1, GL_TRUE, floats);
      break;
    default:
      break;
  }
}

void EffectPrograms::SendBlocks(const BlockStream& blocks) {
  if (staged_blocks_.empty()) return;
  // Offsets in the staging buffer are multiples of the same alignment the ring is given, so the
  // sums stay aligned too: a write at 512 puts a block staged at 256 at 768.
  const std::size_t at = blocks.ring.Write(f_, staged_.data(), staged_.size(), blocks.align);
  for (const StagedBlock& block : staged_blocks_)
    f_.BindBufferRange(GL_UNIFORM_BUFFER, block.binding, blocks.ring.Name(), static_cast<GLintptr>(at + block.offset),
                       static_cast<GLsizeiptr>(block.size));
  // Clearing keeps the vectors' capacity for the next draw, and makes the next resize fill with
  // zeros instead of old bytes.
  staged_.clear();
  staged_blocks_.clear();
}

// Sent on every Apply, because uniforms belong to a program and another one may have been current
// when the state changed. Uniforms this program lacks resolve to −1 and are ignored.
void EffectPrograms::SetDeviceState(Program& p, const d3d9::DeviceState& s, const d3d9::VertexLayout& layout) {
  const auto& r = s.render;
  const D3DVIEWPORT9& v = s.viewport;
  const float viewport[4] = {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                             static_cast<float>(v.Height)};
  f_.Uniform4fv(Location(p, "u_viewport"), 1, viewport);
  f_.Uniform2f(Location(p, "u_depth_range"), v.MinZ, v.MaxZ);
  // Uploads all the planes from the first element's location, which relies on them lying one after
  // another in memory.
  f_.Uniform4fv(Location(p, "u_clip_plane[0]"), static_cast<GLsizei>(kMaxClipPlanes), s.clip_planes[0].data());
  f_.Uniform1i(Location(p, "u_clip_enable"), static_cast<GLint>(r[D3DRS_CLIPPLANEENABLE] & 0x3F));
  // Direct3D's comparison functions start at 1, which leaves 0 free to mean that the test is off.
  f_.Uniform1i(Location(p, "u_alpha_test"), r[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(r[D3DRS_ALPHAFUNC]) : 0);
  f_.Uniform1f(Location(p, "u_alpha_ref"), static_cast<float>(r[D3DRS_ALPHAREF] & 0xFF));
  f_.Uniform1i(Location(p, "u_fog_enable"), r[D3DRS_FOGENABLE] ? 1 : 0);
  const Vec4 fog = ColorToVec4(r[D3DRS_FOGCOLOR]);
  f_.Uniform3f(Location(p, "u_fog_color"), fog.v[0], fog.v[1], fog.v[2]);
  // A negative offset marks an element the vertex does not have; 0 is a valid offset.
  f_.Uniform1i(Location(p, "u_has_diffuse"), layout.diffuse.offset >= 0 ? 1 : 0);
  f_.Uniform1i(Location(p, "u_has_tex1"), layout.tex[1].offset >= 0 ? 1 : 0);
}

bool EffectPrograms::Apply(const d3d9::DeviceState& state, const d3d9::VertexLayout& layout,
                           const GLuint* stage_samplers, const BlockStream& blocks) {
  Program* p = Build(state.effect_program);
  if (!p) return false;
  f_.UseProgram(p->id);
  for (const auto& [name, value] : state.effect_values) SetValue(*p, name, value, blocks.align);
  // One write for all the blocks: the draw that reads them follows before the ring is written again.
  SendBlocks(blocks);
  for (const Sampler& sampler : p->samplers) {
    // A stage name takes its texture from the device even if an effect value has the same name;
    // other samplers look for a texture among the effect values.
    const int stage = StageOfSampler(sampler.name);
    const IDirect3DBaseTexture9* t = nullptr;
    if (stage >= 0) {
      t = state.textures[static_cast<std::size_t>(stage)].get();
    } else if (const auto found = state.effect_values.find(sampler.name); found != state.effect_values.end()) {
      t = found->second.texture.get();
    }
    // GL rejects binding a texture to a target of another kind, so a 2D texture set on a cube
    // sampler binds 0, just as a missing texture does.
    const bool cube = t && t->GetType() == D3DRTYPE_CUBETEXTURE;
    const GLuint name = t && cube == sampler.cube ? t->backend_handle : 0;
    f_.ActiveTexture(GL_TEXTURE0 + sampler.unit);
    f_.BindTexture(sampler.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, name);
    // BindSampler takes the plain unit number, unlike ActiveTexture above. The active unit is left
    // at the last sampler's when the loop ends.
    f_.BindSampler(sampler.unit, stage >= 0 ? stage_samplers[stage] : SamplerFor(sampler.name, stage_samplers[0]));
  }
  SetDeviceState(*p, state, layout);
  return true;
}

}  // namespace gl
