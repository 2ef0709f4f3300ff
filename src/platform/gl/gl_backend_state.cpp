/*
 * Turns Direct3D render state into GL calls and into block_, the shader inputs SendBlock sends
 * later. ApplyState goes by dirty group: the targets come first, because the depth, stencil,
 * raster and scissor groups read what ApplyTargets records about them, and the dirty mask is
 * cleared at the end. Textures and samplers have helpers of their own, and a state's effect
 * program is applied last, with the sampler objects. scissor_on_ and bound_textures_ mirror GL to
 * skip repeated calls, so code that changes those bindings elsewhere must keep them in step.
 */
#include "platform/gl/gl_backend_impl.h"

#include <algorithm>
#include <bit>

#include "platform/d3d9/format.h"
#include "platform/gl/gl_translate.h"

namespace gl {

// Clears, copies and presents switch the test through here too, so they can save scissor_on_ and
// put it back.
void GlBackend::SetScissorGl(bool on) {
  if (on == scissor_on_) return;
  scissor_on_ = on;
  if (on)
    f_.Enable(GL_SCISSOR_TEST);
  else
    f_.Disable(GL_SCISSOR_TEST);
}

void GlBackend::ApplyState(DeviceState& s, const VertexLayout& layout) {
  ApplyTargets(s);
  // The layout comes with the draw and has no dirty group, so it is compared with the last one
  // applied.
  const bool new_layout = !layout_applied_ || !(layout == applied_layout_);
  if (new_layout) {
    applied_layout_ = layout;
    layout_applied_ = true;
    WriteLayout(layout, block_);
  }
  // Read after ApplyTargets, which adds the groups that depend on the target; a copy taken earlier
  // would miss them.
  const std::uint32_t d = s.dirty;
  const auto& r = s.render;
  if (d & d3d9::kDirtyBlend) {
    if (r[D3DRS_ALPHABLENDENABLE]) {
      f_.Enable(GL_BLEND);
      DWORD src = r[D3DRS_SRCBLEND], dst = r[D3DRS_DESTBLEND];
      // The BOTH modes set both factors and override the destination: BOTHSRCALPHA with a
      // DESTBLEND of ONE blends as SRCALPHA, INVSRCALPHA.
      if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
      if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
      // Alpha takes the colour factors, as rewritten above, unless the state separates them.
      DWORD src_a = src, dst_a = dst, op_a = r[D3DRS_BLENDOP];
      if (r[D3DRS_SEPARATEALPHABLENDENABLE])
        src_a = r[D3DRS_SRCBLENDALPHA], dst_a = r[D3DRS_DESTBLENDALPHA], op_a = r[D3DRS_BLENDOPALPHA];
      f_.BlendFuncSeparate(BlendFactorOf(src), BlendFactorOf(dst), BlendFactorOf(src_a), BlendFactorOf(dst_a));
      f_.BlendEquationSeparate(BlendEquationOf(r[D3DRS_BLENDOP]), BlendEquationOf(op_a));
      const Vec4 c = ColorToVec4(r[D3DRS_BLENDFACTOR]);
      f_.BlendColor(c.v[0], c.v[1], c.v[2], c.v[3]);
    } else {
      f_.Disable(GL_BLEND);
    }
  }
  if (d & d3d9::kDirtyDepth) {
    if (r[D3DRS_ZENABLE] && target_has_depth_) {
      f_.Enable(GL_DEPTH_TEST);
      f_.DepthFunc(CompareFuncOf(r[D3DRS_ZFUNC]));
    } else {
      f_.Disable(GL_DEPTH_TEST);
    }
    // Depth is written only with ZENABLE on as well, whatever ZWRITEENABLE says.
    f_.DepthMask(r[D3DRS_ZWRITEENABLE] && r[D3DRS_ZENABLE] ? GL_TRUE : GL_FALSE);
    // Render states are DWORDs; the two biases hold the bits of a float, so a numeric cast would
    // give a wrong value.
    const float bias = std::bit_cast<float>(r[D3DRS_DEPTHBIAS]);
    const float slope = std::bit_cast<float>(r[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
      f_.Enable(GL_POLYGON_OFFSET_FILL);
      // Direct3D's bias is in depth units from 0 to 1, GL's in steps of the depth buffer.
      // CreateSurface makes 24-bit depth, so the factor is 2^24 - 1: a bias of 0.0001 becomes
      // about 1678 steps.
      f_.PolygonOffset(slope, bias * 16777215.0f);
    } else {
      f_.Disable(GL_POLYGON_OFFSET_FILL);
    }
  }
  if (d & d3d9::kDirtyStencil) {
    if (r[D3DRS_STENCILENABLE] && target_has_stencil_) {
      f_.Enable(GL_STENCIL_TEST);
      f_.StencilFunc(CompareFuncOf(r[D3DRS_STENCILFUNC]), static_cast<GLint>(r[D3DRS_STENCILREF] & 0xFF),
                     r[D3DRS_STENCILMASK]);
      f_.StencilOp(StencilOpOf(r[D3DRS_STENCILFAIL]), StencilOpOf(r[D3DRS_STENCILZFAIL]),
                   StencilOpOf(r[D3DRS_STENCILPASS]));
      f_.StencilMask(r[D3DRS_STENCILWRITEMASK]);
    } else {
      f_.Disable(GL_STENCIL_TEST);
    }
  }
  if (d & d3d9::kDirtyRaster) {
    const DWORD cull = r[D3DRS_CULLMODE];
    if (cull == D3DCULL_NONE) {
      f_.Disable(GL_CULL_FACE);
    } else {
      f_.Enable(GL_CULL_FACE);
      f_.CullFace(CullFaceOf(cull));
    }
    const DWORD mask = r[D3DRS_COLORWRITEENABLE];
    // An A8 target keeps its colour channels at 0: only alpha is written, as Direct3D stores it.
    const auto channel = [&](DWORD bit, bool kept) { return (mask & bit) && kept ? GL_TRUE : GL_FALSE; };
    f_.ColorMask(channel(1, target_has_colour_), channel(2, target_has_colour_), channel(4, target_has_colour_),
                 channel(8, target_has_alpha_));
    f_.PolygonMode(GL_FRONT_AND_BACK, PolygonModeOf(r[D3DRS_FILLMODE]));
    SetScissorGl(r[D3DRS_SCISSORTESTENABLE] != 0);
  }
  if (d & (d3d9::kDirtyScissor | d3d9::kDirtyRaster)) {
    // Left and top are clamped to the target first, then right and bottom to no less than them, so
    // the size cannot go negative, which GL rejects. On a target 640 wide, 700 to 800 becomes 640
    // to 640, an empty area.
    const RECT& sc = s.scissor;
    const LONG l = std::clamp<LONG>(sc.left, 0, static_cast<LONG>(target_width_));
    const LONG t = std::clamp<LONG>(sc.top, 0, static_cast<LONG>(target_height_));
    const LONG rr = std::clamp<LONG>(sc.right, l, static_cast<LONG>(target_width_));
    const LONG b = std::clamp<LONG>(sc.bottom, t, static_cast<LONG>(target_height_));
    f_.Scissor(l, t, rr - l, b - t);
  }
  if (d & d3d9::kDirtyViewport) {
    const D3DVIEWPORT9& v = s.viewport;
    f_.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                static_cast<GLsizei>(v.Height));
    WriteViewport(v, block_);
  }
  if (d & d3d9::kDirtyVertex) WriteVertexState(s, block_);
  // The routes depend on both the layout and the vertex state, so a change of either writes them
  // again; SetupAttributes picks each stage's coordinates by tex_sets_.
  if (new_layout || (d & d3d9::kDirtyVertex)) WriteTexCoordRoutes(s, layout, block_, tex_sets_);
  if (d & d3d9::kDirtyLights) WriteLights(s, block_);
  if (d & d3d9::kDirtyPixel) WritePixelState(s, block_);
  if (d & d3d9::kDirtyClipPlanes) {
    WriteClipPlanes(s, block_);
    for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
      // One GL clip distance per bit: a clip_enable of 5 turns on 0 and 2 and turns off the rest.
      if (block_.clip_enable & (1 << i))
        f_.Enable(GL_CLIP_DISTANCE0 + i);
      else
        f_.Disable(GL_CLIP_DISTANCE0 + i);
    }
  }
  if (d & d3d9::kDirtyTextures) ApplyTextures(s);
  if (d & d3d9::kDirtySamplers) ApplySamplers(s);
  effect_active_ = s.effect_program != kEffectProgramNone;
  if (effect_active_) {
    effect_ready_ = effects_.Apply(s, layout, samplers_, {block_stream_, block_align_});
    // Forgetting the fixed-function program makes SendBlock put its own back in use at the next
    // draw without an effect.
    program_ = {};  // the effect's program is in use now
  }
  s.dirty = 0;
}

void GlBackend::ApplyTextures(const DeviceState& s) {
  // Must run before the loop, which reads has_texture to tell an empty stage, whose texture
  // pointer is not followed, from a 2D or cube one.
  WriteTextureKinds(s, block_);
  for (int i = 0; i < kShaderStages; ++i) {
    const GLuint name = block_.has_texture.v[i] != kNoTexture ? s.textures[i]->backend_handle : 0;
    const bool cube = block_.has_texture.v[i] == kTextureCube;
    // Each stage has a 2D unit and a cube unit. The one its texture does not use gets 0, so a
    // stage that turns from 2D to cube lets go of its old 2D texture.
    const GLuint flat = cube ? 0 : name, round = cube ? name : 0;
    if (flat != bound_textures_[i]) {
      f_.ActiveTexture(GL_TEXTURE0 + kStageUnit + i);
      f_.BindTexture(GL_TEXTURE_2D, flat);
      bound_textures_[i] = flat;
    }
    if (round != bound_textures_[kShaderStages + i]) {
      f_.ActiveTexture(GL_TEXTURE0 + kStageCubeUnit + i);
      f_.BindTexture(GL_TEXTURE_CUBE_MAP, round);
      bound_textures_[kShaderStages + i] = round;
    }
  }
}

void GlBackend::ApplySamplers(const DeviceState& s) {
  for (int i = 0; i < kShaderStages; ++i) {
    const auto& sm = s.sampler[i];
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, AddressModeOf(sm[D3DSAMP_ADDRESSU]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, AddressModeOf(sm[D3DSAMP_ADDRESSV]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_R, AddressModeOf(sm[D3DSAMP_ADDRESSW]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, MagFilterOf(sm[D3DSAMP_MAGFILTER]));
    f_.SamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER,
                         MinFilterOf(sm[D3DSAMP_MINFILTER], sm[D3DSAMP_MIPFILTER]));
    // MAXMIPLEVEL is the index of the most detailed level allowed, hence GL's minimum LOD: 2 keeps
    // levels 0 and 1 from being sampled.
    f_.SamplerParameterf(samplers_[i], GL_TEXTURE_MIN_LOD, static_cast<float>(sm[D3DSAMP_MAXMIPLEVEL]));
    f_.SamplerParameterf(samplers_[i], GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(sm[D3DSAMP_MIPMAPLODBIAS]));
    const Vec4 border = ColorToVec4(sm[D3DSAMP_BORDERCOLOR]);
    f_.SamplerParameterfv(samplers_[i], GL_TEXTURE_BORDER_COLOR, border.v);
  }
}

}  // namespace gl
