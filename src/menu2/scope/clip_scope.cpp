// The clip scope.
#include "menu2/scope/clip_scope.h"

#include <algorithm>

#include "device/d3d/graphic_scopes.h"

namespace menu2 {

using sorvane::graphic::current_device;

// Each successful read sets its flag, and the restores go by those flags. The scissor rectangle is
// read only once the enable state was, so scissor_read_ implies enable_read_. Without the scissor
// capability both stay false and SetClip goes straight to the viewport.
clip_scope_t::clip_scope_t() {
  IDirect3DDevice9* d = current_device();
  if (!d) return;
  if (D3DApplication::Instance()->raster_caps & D3DPRASTERCAPS_SCISSORTEST) {
    enable_read_ = SUCCEEDED(d->GetRenderState(D3DRS_SCISSORTESTENABLE, &saved_enable_));
    if (enable_read_) scissor_read_ = SUCCEEDED(d->GetScissorRect(&saved_scissor_));
  }
  viewport_read_ = SUCCEEDED(d->GetViewport(&saved_viewport_));
}

clip_scope_t::~clip_scope_t() {
  RestoreScissor();
  RestoreViewport();
}

bool clip_scope_t::SetClip(const RECT& rect) {
  IDirect3DDevice9* d = current_device();
  if (!d) return false;
  clip_ = rect;
  // If the rectangle is set but enabling the test fails, control falls through to the viewport;
  // the destructor still puts the rectangle back.
  if (scissor_read_ && SUCCEEDED(d->SetScissorRect(&rect)) &&
      SUCCEEDED(d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE))) {
    scissor_active_ = true;
    if (viewport_active_) RestoreViewport();
    return true;
  }
  if (viewport_read_) {
    D3DVIEWPORT9 vp{};
    // A rectangle 10, 20, 110, 70 gives X 10, Y 20, width 100, height 50. The casts to DWORD turn
    // a negative value into a huge one, so the edges must be ordered and not negative.
    vp.X = static_cast<DWORD>(rect.left);
    vp.Y = static_cast<DWORD>(rect.top);
    vp.Width = static_cast<DWORD>(rect.right - rect.left);
    vp.Height = static_cast<DWORD>(rect.bottom - rect.top);
    vp.MinZ = 0.0f;
    vp.MaxZ = 1000.0f;
    if (SUCCEEDED(d->SetViewport(&vp))) {
      viewport_active_ = true;
      if (scissor_active_) RestoreScissor();
      return true;
    }
  }
  return false;
}

// Because both are put back first, a failing SetClip leaves the saved state in force, not the
// previous rectangle.
bool clip_scope_t::ChangeClip(const RECT& rect) {
  RestoreScissor();
  RestoreViewport();
  return SetClip(rect);
}

void clip_scope_t::RestoreScissor() {
  IDirect3DDevice9* d = current_device();
  if (d) {
    if (scissor_read_) d->SetScissorRect(&saved_scissor_);
    if (enable_read_) d->SetRenderState(D3DRS_SCISSORTESTENABLE, saved_enable_);
  }
  scissor_active_ = false;
}

void clip_scope_t::RestoreViewport() {
  IDirect3DDevice9* d = current_device();
  if (d && viewport_read_) d->SetViewport(&saved_viewport_);
  viewport_active_ = false;
}

// For a 640 by 480 client area, -5, 10, 700, 300 becomes 0, 10, 640, 300.
RECT ClampClipRect(const RECT& rect, int client_width, int client_height) {
  return RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, client_width),
              std::min<LONG>(rect.bottom, client_height)};
}

}  // namespace menu2
