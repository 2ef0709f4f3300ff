// The pointer glide: menus set a target and, while `CursorAutoMove` is on, the shell moves the
// system pointer towards it in steps of 1/60 s, each covering 1/`CursorSpeed` of the remaining
// distance (the rest at once when that is under a pixel). The target is dropped when reached or
// when the user moves the pointer.
#pragma once

#include <functional>

struct pointer_glide_target_t {
  double x = -1.0;  // client pixels; x < 0: no target
  double y = -1.0;
  double start = -1.0;  // -1: restart from the current pointer position
};

extern pointer_glide_target_t PointerGlideTarget;

struct pointer_glide_io_t {
  std::function<bool(double* x, double* y)> pointer;  // current pointer in client pixels
  std::function<void(int x, int y)> warp;
  std::function<bool()> auto_move;  // the CursorAutoMove setting
  std::function<int()> speed;       // the CursorSpeed setting
};

// Advances the glide by dt seconds.
void UpdatePointerGlide(double dt, const pointer_glide_io_t& io);
