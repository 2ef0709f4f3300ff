// The clip scope: restricts drawing to a rectangle with the scissor test or, on a device without
// it, with the viewport, and puts back whatever it changed when it ends.
#pragma once

#include "platform/d3d9/device.h"

namespace menu2 {

class clip_scope_t {
 public:
  clip_scope_t();
  ~clip_scope_t();
  clip_scope_t(const clip_scope_t&) = delete;
  clip_scope_t& operator=(const clip_scope_t&) = delete;

  // Clips to rect (left, top, right, bottom); false when neither scissor nor viewport could be used
  // (drawing then goes on unclipped).
  bool SetClip(const RECT& rect);
  // Puts both back, then clips to the new rectangle.
  bool ChangeClip(const RECT& rect);

  bool ScissorActive() const { return scissor_active_; }
  bool ViewportActive() const { return viewport_active_; }

 private:
  void RestoreScissor();
  void RestoreViewport();

  DWORD saved_enable_ = 0;
  bool enable_read_ = false;
  bool scissor_read_ = false;
  RECT saved_scissor_{};
  D3DVIEWPORT9 saved_viewport_{};
  bool viewport_read_ = false;
  bool scissor_active_ = false;
  bool viewport_active_ = false;
  RECT clip_{};
};

// A clip rectangle clamped into the client area (0, 0, width, height).
RECT ClampClipRect(const RECT& rect, int client_width, int client_height);

}  // namespace menu2
