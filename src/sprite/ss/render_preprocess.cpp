/*
 * Brackets the drawing of figures on a Direct3D 9 device. The constructor's saver records the
 * device first; the body then reads the filters and sets depth, blending and pre-transformed
 * vertices, and the saver puts its records back on destruction. The 3D scopes add a stencil
 * reference that BeginPass steps, clearing the stencil when the references run out. A scope with a
 * device also compares the application's screen matrix with a process-wide copy, so a number kept
 * from ProjectionGeneration shows whether a later scope saw another matrix.
 */
#include "sprite/ss/render_preprocess.h"

#include <algorithm>
#include <cmath>

#include "app/settings/main_settings.h"
#include "device/d3d/d3d_application.h"

namespace articulated {
namespace {

IDirect3DDevice9* CurrentDevice() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

// The screen matrix the last scope saw and its generation (main thread only).
struct Projection {
  // Tested before the matrix, which holds nothing to compare until the first scope fills it; that
  // first sight moves the generation from 0 to 1.
  bool seen = false;
  bool had_matrix = false;
  D3DXMATRIX matrix;
  int generation = 0;
};

Projection& TheProjection() {
  static Projection projection;
  return projection;
}

void NoteScreenMatrix() {
  const D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  Projection& p = TheProjection();
  const bool same = p.seen && p.had_matrix == app->has_screen_matrix && p.matrix == app->screen_matrix;
  if (same) return;
  p.seen = true;
  p.had_matrix = app->has_screen_matrix;
  p.matrix = app->screen_matrix;
  // Counted without overflow; 0 stays the value of a figure that saw none.
  p.generation = static_cast<int>(static_cast<unsigned>(p.generation) + 1u);
  // Past the largest int the count runs on through the negative values, so it meets 0 again after
  // -1 and skips to 1.
  if (p.generation == 0) p.generation = 1;
}

// A float truncated to an int, kept inside the int range.
int Truncate(float x) {
  // Negated so that NaN, which fails the comparison, also lands here and gives 0. The limits leave
  // room for the 2 pixels clip_rect_from_bounds adds or subtracts without overflow.
  if (!(x > -2.0e9f)) return std::isnan(x) ? 0 : -2000000000;
  if (x > 2.0e9f) return 2000000000;
  return static_cast<int>(x);
}

}  // namespace

ClipRect clip_rect_from_bounds(float left, float top, float right, float bottom) {
  const auto& settings = sorvane::settings::MainSettingValues();
  ClipRect clip;
  // A left of 10.7 gives 8 and a right of 100.2 gives 102, while a left of -5.5 gives -7 and is
  // raised to 0.
  clip.left = std::max(Truncate(left) - 2, 0);
  clip.top = std::max(Truncate(top) - 2, 0);
  clip.right = std::min(Truncate(right) + 2, settings.GetInt("ScreenWidth"));
  clip.bottom = std::min(Truncate(bottom) + 2, settings.GetInt("ScreenHeight"));
  clip.valid = true;
  return clip;
}

DWORD StencilMask(D3DFORMAT depth_stencil_format) {
  if (depth_stencil_format == D3DFMT_D24S8) return 255;
  if (depth_stencil_format == D3DFMT_D24X4S4) return 15;
  return 1;
}

// The saver is built before the body runs, so it records the caller's values; a state newly set
// here is put back only if the saver's lists hold it. Without a device the defaults stay and the
// screen matrix is not compared.
CRenderPreprocess::CRenderPreprocess(const ViewCapture* view, int alphaRef)
    : alphaRef(alphaRef), view(view), saver(CurrentDevice()), device_(CurrentDevice()) {
  if (!device_) return;
  DWORD value = 0;
  if (SUCCEEDED(device_->GetTextureStageState(0, D3DTSS_RESULTARG, &value))) savedResultArg = value;
  if (SUCCEEDED(device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value))) savedMagFilter = value;
  if (SUCCEEDED(device_->GetSamplerState(0, D3DSAMP_MINFILTER, &value))) savedMinFilter = value;
  if (SUCCEEDED(device_->GetSamplerState(0, D3DSAMP_MIPFILTER, &value))) savedMipFilter = value;
  // None and point are numbered below linear, so either of them in either filter counts.
  pointFiltering = savedMagFilter < D3DTEXF_LINEAR || savedMinFilter < D3DTEXF_LINEAR;
  magFilter = savedMagFilter;
  minFilter = savedMinFilter;

  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const bool mipmap = sorvane::settings::MainSettingValues().GetInt("MipMap") != 0;
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER,
                           mipmap && savedMinFilter >= D3DTEXF_LINEAR ? D3DTEXF_LINEAR : D3DTEXF_NONE);
  NoteScreenMatrix();
}

CRenderPreprocess::~CRenderPreprocess() = default;

int CRenderPreprocess::ProjectionGeneration() { return TheProjection().generation; }

namespace detail {

CRenderPreprocess3D::CRenderPreprocess3D(const ViewCapture* view, int alphaRef, const ClipRect& clip)
    : CRenderPreprocess(view, alphaRef), clip(clip) {}

// Gives each pass a reference unused since the last clear. With mask 255, reference 255 steps to
// 256 & 255 = 0, the cleared value, so the stencil is cleared and counting restarts at 1. With
// mask 1 every pass clears.
void CRenderPreprocess3D::BeginPass() {
  IDirect3DDevice9* d = device();
  if (!d) return;
  d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  d->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFFu);
  d->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
  d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  if (stencilUsed) {
    const D3DApplication* app = D3DApplication::Instance();
    const DWORD mask = StencilMask(app ? app->depth_stencil_format : D3DFMT_UNKNOWN);
    const int next = static_cast<int>((static_cast<DWORD>(stencilRef) + 1u) & mask);
    if (next != 0) {
      stencilRef = next;
      d->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(next));
      return;
    }
  }
  stencilUsed = true;
  stencilRef = 1;
  d->SetRenderState(D3DRS_STENCILREF, 1);
  if (clip.valid) {
    const D3DRECT rect{clip.left, clip.top, clip.right, clip.bottom};
    if (SUCCEEDED(d->Clear(1, &rect, D3DCLEAR_STENCIL, 0, 1.0f, 0))) return;
  }
  // Reached without a valid rectangle or when clearing it failed; old marks would otherwise match
  // the restarted references.
  d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

}  // namespace detail

// The base keeps the address of the view, so the capture must outlive the scope.
CExternalTransformRenderPreprocess3D::CExternalTransformRenderPreprocess3D(const ViewCapture& view,
                                                                           const Bounds& bounds, int alphaRef)
    : detail::CRenderPreprocess3D(&view, alphaRef,
                                  clip_rect_from_bounds(bounds.left, bounds.top, bounds.right, bounds.bottom)) {}

}  // namespace articulated
