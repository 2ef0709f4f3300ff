// Drawing an articulated figure inside its render preprocess scope: a depth-and-stencil pass over the
// parts from last to first that marks the figure's pixels, then a colour pass from first to last
// that draws the textured parts only where they were marked, or, for a silhouette, one flat overlay
// over the clip rectangle. Each part sets only the blend, stage, address and filter states that
// differ from what the part before it left.
#include <cmath>
#include <cstdint>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_preprocess.h"

namespace articulated {
namespace {

constexpr std::uint16_t kQuadIndices[] = {2, 0, 1, 1, 3, 2};
constexpr std::uint16_t kFanIndices[] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};

// LESSEQUAL becomes LESS and GREATEREQUAL GREATER; LESS when the caller's is not known.
DWORD StrictZFunc(const std::optional<DWORD>& saved) {
  if (!saved) return D3DCMP_LESS;
  if (*saved == D3DCMP_LESSEQUAL) return D3DCMP_LESS;
  if (*saved == D3DCMP_GREATEREQUAL) return D3DCMP_GREATER;
  return *saved;
}

void SetBlend(IDirect3DDevice9* d, int kind) {
  struct Row {
    DWORD separate, op, src, dest;
    DWORD opAlpha, srcAlpha, destAlpha;  // with a separate alpha blend
  };
  Row row{};
  switch (kind) {
    case 2:
      row = {FALSE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0, 0, 0};
      break;
    case 3:
      row = {TRUE,          D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT,
             D3DBLEND_ZERO, D3DBLEND_DESTALPHA};
      break;
    case 4:
      row = {TRUE,           D3DBLENDOP_ADD,       D3DBLEND_ZERO, D3DBLEND_SRCCOLOR,
             D3DBLENDOP_ADD, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE};
      break;
    case 5:
      return;
    default:  // mix, and the depth pass
      row = {FALSE, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0};
      break;
  }
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, row.separate);
  d->SetRenderState(D3DRS_BLENDOP, row.op);
  d->SetRenderState(D3DRS_SRCBLEND, row.src);
  d->SetRenderState(D3DRS_DESTBLEND, row.dest);
  if (!row.separate) return;
  d->SetRenderState(D3DRS_BLENDOPALPHA, row.opAlpha);
  d->SetRenderState(D3DRS_SRCBLENDALPHA, row.srcAlpha);
  d->SetRenderState(D3DRS_DESTBLENDALPHA, row.destAlpha);
}

// Stage 1 multiplies toward white where the part is transparent (on), or ends the stages (off).
void SetMultiply(IDirect3DDevice9* d, bool on, DWORD result_arg) {
  if (!on) {
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return;
  }
  d->SetTextureStageState(1, D3DTSS_RESULTARG, result_arg);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
  d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
}

DWORD AddressOf(SsWrapMode mode) {
  if (mode == SsWrapMode::kClamp) return D3DTADDRESS_CLAMP;
  if (mode == SsWrapMode::kMirror) return D3DTADDRESS_MIRROR;
  return D3DTADDRESS_WRAP;
}

void Snap(float& x) { x = std::floor(x + 0.5f) - 0.5f; }

struct OverlayVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

// The silhouette: one fan of two triangles over the clip rectangle in the silhouette's colour.
void DrawSilhouette(IDirect3DDevice9* d, const ClipRect& clip, std::uint32_t silhouette, float alpha) {
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->SetTexture(0, nullptr);
  const float byte = std::floor(alpha * 255.0f);
  const std::uint32_t a = byte >= 255.0f ? 255u : static_cast<std::uint32_t>(byte);
  const D3DCOLOR color = (silhouette & 0x00FFFFFFu) | a << 24;
  const float l = static_cast<float>(clip.left) - 0.5f, t = static_cast<float>(clip.top) - 0.5f;
  const float r = static_cast<float>(clip.right) - 0.5f, b = static_cast<float>(clip.bottom) - 0.5f;
  const OverlayVertex fan[4] = {{l, t, 0, 1, color}, {r, t, 0, 1, color}, {r, b, 0, 1, color}, {l, b, 0, 1, color}};
  d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(OverlayVertex));
  // Parts drawn later in this scope get their own vertex format back.
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

}  // namespace

void CArticulated::Draw(CRenderPreprocess& scope, const std::vector<int>& kinds) {
  IDirect3DDevice9* d = scope.device();
  if (!d) return;
  if (!parts.visible || !(parts.opacity > 0.0f) || (parts.color >> 24) == 0 || !animation) return;
  const int generation = CRenderPreprocess::ProjectionGeneration();
  if (!std::isnan(parts.groundHeight) && generation != parts.projectionGeneration) {
    parts.projectionGeneration = generation;
    parts.projectionDirty = true;
  }
  if (mode3D) {
    ViewCapture captured;
    const ViewCapture* view = scope.view;
    if (!view) {
      capture_view(captured);
      view = &captured;
    }
    PlaceIn3D(*view);
  }
  // A figure whose depth lies outside the view, placed in 3D or in 2D, is neither updated nor drawn.
  if (!(screenZ >= 0.0f && screenZ <= 1.0f)) return;
  Refresh();

  scope.BeginPass();
  const RenderStateSaver& saved = scope.saver;
  d->SetRenderState(D3DRS_ZFUNC, StrictZFunc(saved.Saved(D3DRS_ZFUNC)));
  d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
  saved.SetFromSaved(D3DRS_ALPHAREF, 0);
  saved.SetFromSaved(D3DRS_ALPHATESTENABLE, TRUE);
  saved.SetFromSaved(D3DRS_ZENABLE, TRUE);
  saved.SetFromSaved(D3DRS_ZWRITEENABLE, TRUE);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  for (auto it = parts.drawList.rbegin(); it != parts.drawList.rend(); ++it) {
    PartState& state = **it;
    if (state.part->type == SsPartKind::kNormal && state.cellMap) DrawPart(scope, kinds, state, 1);
  }

  d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  saved.SetFromSaved(D3DRS_COLORWRITEENABLE, 0xF);

  const auto* scope3d = dynamic_cast<const detail::CRenderPreprocess3D*>(&scope);
  if (parts.silhouetteColor != 0 && scope3d && scope3d->clip.valid) {
    const float alpha = static_cast<float>(parts.silhouetteColor >> 24) / 255.0f *
                        (static_cast<float>(parts.color >> 24) / 255.0f) * parts.opacity;
    if (alpha > 0.0f) {
      DrawSilhouette(d, scope3d->clip, parts.silhouetteColor, alpha);
      scope.blendKind = 1;  // the overlay left the mix states
    }
    return;
  }
  for (PartState* state : parts.drawList)
    if (state->part->type == SsPartKind::kNormal && state->cellMap) DrawPart(scope, kinds, *state, 2);
}

void CArticulated::DrawPart(CRenderPreprocess& scope, const std::vector<int>& kinds, PartState& state, int mode) {
  IDirect3DDevice9* d = scope.device();
  if (!d || !state.cellMap) return;
  const int b = RemappedBlendKind(parts, state.blendKind);
  if (!KindListed(kinds, b)) return;

  const int e = (mode & 2) != 0 ? b : -1;
  if (e != scope.blendKind) {
    scope.blendKind = e;
    if (e != 0) {
      SetBlend(d, e);
      const int multiply = e == 4 ? 1 : 0;
      if (multiply != scope.multiply) {
        scope.multiply = multiply;
        SetMultiply(d, multiply == 1, scope.savedResultArg);
      }
    }
  }

  const SsCellMap& map = *state.cellMap;
  const DWORD address = AddressOf(map.wrapMode);
  if (address != scope.addressMode) {
    scope.addressMode = address;
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
  }
  const bool linear = map.overrideTexSettings && map.filterMode == SsFilterMode::kLinear;
  const DWORD mag = linear ? D3DTEXF_LINEAR : scope.savedMagFilter;
  const DWORD min = linear ? D3DTEXF_LINEAR : scope.savedMinFilter;
  if (mag != scope.magFilter) {
    scope.magFilter = mag;
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, mag);
  }
  if (min != scope.minFilter) {
    scope.minFilter = min;
    d->SetSamplerState(0, D3DSAMP_MINFILTER, min);
  }

  const UINT count = state.hasCentre ? 5 : 4;
  if ((mag < D3DTEXF_LINEAR || min < D3DTEXF_LINEAR) && (mode & 1) != 0) {
    for (UINT i = 0; i < count; ++i) Snap(state.vertices[i].x), Snap(state.vertices[i].y);
  }

  // A failed set is logged by D3D_SetTexture; the part is still drawn.
  D3D_SetTexture(0, map.texture ? map.texture->texture.get() : nullptr);

  const UINT triangles = state.hasCentre ? 4 : 2;
  const std::uint16_t* indices = state.hasCentre ? kFanIndices : kQuadIndices;
  auto draw = [&] {
    d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, count, triangles, indices, D3DFMT_INDEX16, state.vertices.data(),
                              sizeof(PartVertex));
  };
  DWORD zwrite = 0, ref = 0, func = 0;
  const bool twice = scope.alphaRef != 0 && SUCCEEDED(d->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite)) && zwrite &&
                     SUCCEEDED(d->GetRenderState(D3DRS_ALPHAREF, &ref)) &&
                     SUCCEEDED(d->GetRenderState(D3DRS_ALPHAFUNC, &func));
  if (!twice) {
    draw();
    return;
  }
  // The opaque pixels with depth, then the rest without.
  d->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(scope.alphaRef));
  draw();
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHAFUNC, 9 - func);
  draw();
  d->SetRenderState(D3DRS_ALPHAFUNC, func);
  d->SetRenderState(D3DRS_ALPHAREF, ref);
  d->SetRenderState(D3DRS_ZWRITEENABLE, zwrite);
}

}  // namespace articulated
