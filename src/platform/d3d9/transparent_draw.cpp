#include "platform/d3d9/transparent_draw.h"

#include <cmath>

namespace d3d9 {
namespace {

// Stage 0's alpha is the texture's alpha times, or selected from, something: alpha 0 stays 0.
bool AlphaFollowsTexture(const DeviceState& s) {
  const auto& st = s.stage[0];
  if (st[D3DTSS_TEXCOORDINDEX] != 0 || st[D3DTSS_TEXTURETRANSFORMFLAGS] != D3DTTFF_DISABLE) return false;
  if (s.stage[1][D3DTSS_COLOROP] != D3DTOP_DISABLE) return false;
  const DWORD op = st[D3DTSS_ALPHAOP];
  const bool arg1 = st[D3DTSS_ALPHAARG1] == D3DTA_TEXTURE, arg2 = st[D3DTSS_ALPHAARG2] == D3DTA_TEXTURE;
  switch (op) {
    case D3DTOP_SELECTARG1:
      return arg1;
    case D3DTOP_SELECTARG2:
      return arg2;
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
      return arg1 || arg2;
    default:
      return false;
  }
}

// The alpha test throws away fragments of alpha 0.
bool AlphaTestDiscardsZero(const DeviceState& s) {
  const auto& r = s.render;
  if (!r[D3DRS_ALPHATESTENABLE]) return false;
  const DWORD ref = r[D3DRS_ALPHAREF] & 0xFF;
  switch (r[D3DRS_ALPHAFUNC]) {
    case D3DCMP_NEVER:
      return true;
    case D3DCMP_LESS:
      return ref == 0;
    case D3DCMP_EQUAL:
      return ref != 0;
    case D3DCMP_GREATER:
      return true;
    case D3DCMP_NOTEQUAL:
      return ref == 0;
    case D3DCMP_GREATEREQUAL:
      return ref != 0;
    default:
      return false;
  }
}

// A fragment of alpha 0 that is not discarded leaves colour, depth and stencil as they are.
bool ZeroAlphaBlendsToNothing(const DeviceState& s) {
  const auto& r = s.render;
  if (!r[D3DRS_ALPHABLENDENABLE] || r[D3DRS_SEPARATEALPHABLENDENABLE] || r[D3DRS_BLENDOP] != D3DBLENDOP_ADD)
    return false;
  const DWORD src = r[D3DRS_SRCBLEND], dst = r[D3DRS_DESTBLEND];
  const bool keeps = (src == D3DBLEND_SRCALPHA && dst == D3DBLEND_INVSRCALPHA) || src == D3DBLEND_BOTHSRCALPHA;
  if (!keeps) return false;
  if (r[D3DRS_ZENABLE] && r[D3DRS_ZWRITEENABLE]) return false;
  if (r[D3DRS_STENCILENABLE] &&
      (r[D3DRS_STENCILPASS] != D3DSTENCILOP_KEEP || r[D3DRS_STENCILFAIL] != D3DSTENCILOP_KEEP ||
       r[D3DRS_STENCILZFAIL] != D3DSTENCILOP_KEEP))
    return false;
  return true;
}

// Texel spans along one axis that the sampler may read for coordinates [c0, c1] of a level `size`
// texels long: the span itself widened by one texel for filtering, then folded back by the address
// mode. At most two spans; false when the coordinates reach past the edges (repeating pictures) or
// the mode is not known to stay inside.
struct Span {
  LONG lo, hi;
};
bool SampledSpans(float c0, float c1, UINT size, DWORD address, DWORD border_alpha, Span out[2], int* count) {
  // Far outside the level (or not numbers) is answered before any conversion to whole texels.
  if (!(c0 <= c1 && c0 >= -1.0f && c1 <= 2.0f)) return false;
  const float n = static_cast<float>(size);
  const LONG lo = static_cast<LONG>(std::floor(c0 * n - 0.5f));
  const LONG hi = static_cast<LONG>(std::floor(c1 * n + 0.5f)) + 1;
  const LONG end = static_cast<LONG>(size);
  if (lo < -1 || hi > end + 1) return false;
  *count = 1;
  out[0] = Span{lo < 0 ? 0 : lo, hi > end ? end : hi};
  if (lo >= 0 && hi <= end) return true;
  switch (address) {
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE:
      return true;  // the texel past the edge is the edge texel itself
    case D3DTADDRESS_BORDER:
      return border_alpha == 0;
    case D3DTADDRESS_WRAP:
      if (lo < 0 && hi > end) return true;  // the whole axis is read already
      out[(*count)++] = lo < 0 ? Span{end - 1, end} : Span{0, 1};
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TexturedDrawChangesNothing(const DeviceState& s, float u0, float v0, float u1, float v1) {
  IDirect3DBaseTexture9* texture = s.textures[0];
  if (!texture || texture->GetType() != D3DRTYPE_TEXTURE) return false;
  if (!AlphaFollowsTexture(s) || !(AlphaTestDiscardsZero(s) || ZeroAlphaBlendsToNothing(s))) return false;
  const auto& sm = s.sampler[0];
  if (sm[D3DSAMP_MINFILTER] > D3DTEXF_LINEAR || sm[D3DSAMP_MAGFILTER] > D3DTEXF_LINEAR) return false;
  if (texture->GetLevelCount() > 1 && sm[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) return false;
  const IDirect3DSurface9* level = texture->Surface(0, 0);
  if (!level) return false;
  const DWORD border_alpha = sm[D3DSAMP_BORDERCOLOR] >> 24;
  Span us[2], vs[2];
  int nu = 0, nv = 0;
  if (!SampledSpans(u0, u1, level->Desc().Width, sm[D3DSAMP_ADDRESSU], border_alpha, us, &nu) ||
      !SampledSpans(v0, v1, level->Desc().Height, sm[D3DSAMP_ADDRESSV], border_alpha, vs, &nv))
    return false;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j)
      if (!texture->TexelsTransparent(RECT{us[i].lo, vs[j].lo, us[i].hi, vs[j].hi})) return false;
  return true;
}

}  // namespace d3d9
