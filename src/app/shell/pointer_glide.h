// The pointer glide: menus set a target and, while `CursorAutoMove` is on, the shell moves the
// system pointer towards it in steps of 1/60 s, each covering 1/`CursorSpeed` of the remaining
// distance (the rest at once when that is under a pixel). The target is dropped when reached or
// when the user moves the pointer.
#pragma once

struct pointer_glide_target_t {
  double x = -1.0;  // client pixels; x < 0: no target
  double y = -1.0;
  double start = -1.0;  // -1: restart from the current pointer position
};

extern pointer_glide_target_t PointerGlideTarget;

// What the glide reads and moves: the system pointer and the two settings.
class pointer_glide_io_t {
 public:
  virtual ~pointer_glide_io_t() = default;
  // The current pointer in client pixels; false when there is none.
  virtual bool pointer(double* x, double* y) = 0;
  virtual void warp(int x, int y) = 0;
  virtual bool auto_move() = 0;  // the CursorAutoMove setting
  virtual int speed() = 0;       // the CursorSpeed setting
};

// Advances the glide by dt seconds.
void UpdatePointerGlide(double dt, pointer_glide_io_t& io);

// Whether the pointer at (x, y) stands where the glide last put it: a move the program made, not the
// player. A menu's hover ignores such a move, or a glide that passes over other rows on its way to
// the cursor's row would move the cursor there (and a decide would take a row nobody pointed at).
bool PointerPlacedByGlide(int x, int y);
