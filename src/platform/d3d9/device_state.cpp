/*
 * Maps each render state number to the groups of drawing state it affects, and puts a whole
 * DeviceState back to Direct3D 9's initial values. The mapping is a pure lookup that yields Dirty
 * bits and touches no state. The reset writes the arrays directly instead of going through that
 * lookup, so it ends by marking every group dirty. Bound textures, targets, streams and indices
 * are left as they are.
 */
#include "platform/d3d9/device_state.h"

#include <cstring>

namespace d3d9 {

namespace {

// Render states are stored as DWORDs, so float-valued ones hold the float's bit pattern, not a
// converted integer: 1.0f is kept as 0x3F800000, not 1. memcpy copies the bits without breaking
// the aliasing rules a pointer cast would.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

}  // namespace

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The result is a mask and may carry more than one bit. A state listed in no case, such as
// D3DRS_LASTPIXEL, gives 0, so a new state that affects drawing needs a case here as well as its
// default below.
std::uint32_t RenderStateGroup(DWORD state) {
  switch (state) {
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA:
    case D3DRS_BLENDFACTOR:
      return kDirtyBlend;
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SLOPESCALEDEPTHBIAS:
      return kDirtyDepth;
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
      return kDirtyStencil;
    case D3DRS_CULLMODE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_SCISSORTESTENABLE:
    case D3DRS_FILLMODE:
      return kDirtyRaster;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_SPECULARENABLE:
    case D3DRS_SHADEMODE:
      // Two groups at once: 0x10 | 0x20 gives 0x30.
      return kDirtyPixel | kDirtyVertex;
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_POINTSIZE:
      return kDirtyVertex | kDirtyLights;
    case D3DRS_CLIPPLANEENABLE:
      return kDirtyClipPlanes;
    default:
      return 0;
  }
}

void DeviceState::SetDefaults(bool auto_depth_stencil, UINT width, UINT height) {
  // Must come first: it gives 0 to every state not named below and would wipe any default written
  // before it.
  render.fill(0);
  render[D3DRS_ZENABLE] = auto_depth_stencil ? D3DZB_TRUE : D3DZB_FALSE;
  render[D3DRS_FILLMODE] = D3DFILL_SOLID;
  render[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  render[D3DRS_ZWRITEENABLE] = TRUE;
  render[D3DRS_LASTPIXEL] = TRUE;
  render[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  render[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  render[D3DRS_CULLMODE] = D3DCULL_CCW;
  render[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  render[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  render[D3DRS_FOGEND] = FloatBits(1.0f);
  render[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  render[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
  render[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
  render[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  render[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  render[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
  render[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  render[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  render[D3DRS_CLIPPING] = TRUE;
  render[D3DRS_LIGHTING] = TRUE;
  render[D3DRS_COLORVERTEX] = TRUE;
  render[D3DRS_LOCALVIEWER] = TRUE;
  render[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  render[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  render[D3DRS_POINTSIZE] = FloatBits(1.0f);
  render[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
  render[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
  render[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  render[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
  render[D3DRS_DEBUGMONITORTOKEN] = 0xBAADCAFEu;
  render[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
  // One bit per channel, so 0xF lets red, green, blue and alpha through.
  render[D3DRS_COLORWRITEENABLE] = 0xF;
  render[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  render[D3DRS_POSITIONDEGREE] = 3;
  render[D3DRS_NORMALDEGREE] = 1;
  render[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
  render[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
  render[D3DRS_ADAPTIVETESS_Z] = FloatBits(1.0f);
  render[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
  render[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
  render[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
  render[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
  render[D3DRS_COLORWRITEENABLE1] = 0xF;
  render[D3DRS_COLORWRITEENABLE2] = 0xF;
  render[D3DRS_COLORWRITEENABLE3] = 0xF;
  render[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
  render[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  render[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  render[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

  for (auto& s : sampler) {
    s.fill(0);
    s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    s[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (DWORD i = 0; i < kMaxTextureStages; ++i) {
    auto& t = stage[i];
    t.fill(0);
    // Only stage 0 starts active; D3DTOP_DISABLE in stage 1 ends the cascade there.
    t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
    t[D3DTSS_TEXCOORDINDEX] = i;
    t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  view = projection = IdentityMatrix();
  // A value-initialised D3DMATRIX is all zeros and would collapse every vertex, so all 256 entries
  // need the identity.
  world.fill(IdentityMatrix());
  texture_transform.fill(IdentityMatrix());
  viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  // The rectangle holds edges, not sizes; from origin 0 they coincide, so 800 by 600 gives right
  // 800 and bottom 600. The casts are needed because braces reject narrowing UINT to LONG.
  scissor = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  material = D3DMATERIAL9{};
  lights.clear();
  for (auto& p : clip_planes) p = {0, 0, 0, 0};
  // The FVF, declaration and layout describe one vertex format and are cleared together, leaving
  // neither kind set.
  fvf = 0;
  declaration.reset();
  layout = VertexLayout{};
  pixel_program = kPixelProgramFixed;
  for (auto& c : pixel_constants) c = {0, 0, 0, 0};
  effect_program = kEffectProgramNone;
  effect_values.clear();
  // Assigned rather than merged, since all bits are set anyway; without it a backend could keep
  // drawing with what it built from the old values.
  dirty = kDirtyAll;
}

}  // namespace d3d9
