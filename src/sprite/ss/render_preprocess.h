// The render-state scope an articulated figure draws inside: made on the stack before drawing and
// destroyed after, it saves the device states drawing touches (and puts them back), sets the states
// every figure draws with, and carries the per-draw settings: the view capture, the alpha reference,
// and for the 3D scopes a clip rectangle and the stencil reference that marks each figure's pixels.
// It also keeps the process-wide projection generation, which moves whenever the device's screen
// matrix changed between two scopes.
#pragma once

#include <climits>

#include "platform/d3d9/device.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_state_saver.h"

namespace articulated {

// A clip rectangle in whole pixels.
struct ClipRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
};

// The clip rectangle around float bounds: each side truncated and moved 2 pixels out, kept inside
// the configured screen (the ScreenWidth and ScreenHeight settings).
ClipRect clip_rect_from_bounds(float left, float top, float right, float bottom);

class CRenderPreprocess {
 public:
  CRenderPreprocess(const ViewCapture* view, int alphaRef);
  virtual ~CRenderPreprocess();
  CRenderPreprocess(const CRenderPreprocess&) = delete;
  CRenderPreprocess& operator=(const CRenderPreprocess&) = delete;

  // Called by Draw before each figure's depth-and-stencil pass.
  virtual void BeginPass() {}

  // The generation of the device's screen matrix, moved by a scope that found it changed.
  static int ProjectionGeneration();

  IDirect3DDevice9* device() const { return device_; }

  // The caller's stage-0 result argument and sampler-0 filters.
  DWORD savedResultArg = D3DTA_CURRENT;
  DWORD savedMagFilter = D3DTEXF_POINT, savedMinFilter = D3DTEXF_POINT, savedMipFilter = D3DTEXF_NONE;
  bool pointFiltering = false;  // a saved filter below linear
  bool stencilPass = true;
  int alphaRef;
  const ViewCapture* view;
  RenderStateSaver saver;

  // What the parts drawn so far left in force.
  int blendKind = 5;                // 5: none yet
  int multiply = -1;                // stage-1 multiply: -1 not set yet, 0 off, 1 on
  DWORD addressMode = UINT_MAX;     // none yet
  DWORD magFilter = D3DTEXF_POINT;  // the saved ones at first
  DWORD minFilter = D3DTEXF_POINT;

 private:
  IDirect3DDevice9* device_;
};

namespace detail {

// A scope for figures in the 3D scene: each figure marks its pixels in the stencil buffer with its own
// reference, the stencil cleared only inside the clip rectangle when a new round of references begins.
class CRenderPreprocess3D : public CRenderPreprocess {
 public:
  CRenderPreprocess3D(const ViewCapture* view, int alphaRef, const ClipRect& clip);
  void BeginPass() override;

  ClipRect clip;
  bool stencilUsed = false;
  int stencilRef = 0;
};

}  // namespace detail

// The scope of the battle figures: the view they were placed by, the bounds that give the clip
// rectangle and the alpha reference of their alpha-tested draw.
class CExternalTransformRenderPreprocess3D final : public detail::CRenderPreprocess3D {
 public:
  CExternalTransformRenderPreprocess3D(const ViewCapture& view, const Bounds& bounds, int alphaRef);
};

// The mask of the depth-stencil format's stencil bits: 255 for D24S8, 15 for D24X4S4, else 1.
DWORD StencilMask(D3DFORMAT depth_stencil_format);

}  // namespace articulated
