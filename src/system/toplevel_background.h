// The picture behind the top-level menus: a half-size copy of the screen taken when the first menu
// opens, drawn back five times faintly and slightly shifted, so the menus stand over a darkened and
// softly blurred image of the game. The five layers over black are drawn once, when the copy is
// taken, into a texture of the screen's size; each frame then copies that one picture. The picture
// is kept in memory as well, so that it comes back after a device reset.
#pragma once

#include <memory>

class D3DTexture;

class toplevel_background_t {
 public:
  // Copies the back buffer at half size and composes its five layers, shifted by ±shift pixels, at
  // alpha 32 of 255 over black; null when no copy could be made (no device).
  static std::shared_ptr<toplevel_background_t> Capture(double shift);
  // Draws the composed picture over the whole target.
  void Draw() const;

 private:
  // The picture the menus stand over: composed once when it was taken, or (where the device could
  // not draw into a texture) the half-size copy whose layers are drawn every frame.
  std::shared_ptr<D3DTexture> texture_;
  bool composed_ = false;
  float shift_ = 0;
  int screen_[2] = {0, 0};
};

// Clears the target to opaque black (nothing without a device).
void ClearToBlack();
