// The bokeh backdrop: frames with a backdrop blur the already drawn screen behind them. The area is
// copied from the back buffer into one render texture shared by every user and drawn back nine times
// with small offsets and weights. The texture is built lazily (the call that builds it draws
// nothing), grown when a larger area is asked for, and dropped on a device reset.
#pragma once

#include <memory>

#include "core/virtual.h"
#include "device/texture/d3d_texture.h"

namespace menu2 {

class bokeh_t : CNonCopyable {
 public:
  class shared_t : CNonCopyable {
   public:
    shared_t();
    ~shared_t();
    std::shared_ptr<D3DTexture> texture;
    bool rebuild = true;
    int needed[2] = {0, 0};
    bool scissor = false;  // the device clips with a scissor rectangle (read when made)
  };

  bokeh_t();
  virtual ~bokeh_t() = default;

  // Blurs the back buffer under rect (left, top, right, bottom) with the tap weights times strength.
  // holder: the caller's slot, filled with a handle on first use. True when the quads were drawn.
  static bool Apply(std::shared_ptr<bokeh_t>& holder, const RECT& rect, float strength);

  const std::shared_ptr<shared_t>& Shared() const { return shared_; }

 private:
  std::shared_ptr<shared_t> shared_;
};

struct bokeh_tap_t {
  float dx, dy;
  D3DCOLOR color;
};
// The nine taps for a screen scale.
void MakeBokehTaps(float scale, bokeh_tap_t (&taps)[9]);

}  // namespace menu2
