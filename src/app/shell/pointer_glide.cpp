#include "app/shell/pointer_glide.h"

#include <cmath>

pointer_glide_target_t PointerGlideTarget;

namespace {
double step_time = 0.0;
bool placed = false;
int placed_x = 0, placed_y = 0;  // where the glide last put the pointer
// The last place the glide put the pointer, kept after the glide ends (until the next warp).
bool warped = false;
int warped_x = 0, warped_y = 0;
}  // namespace

bool PointerPlacedByGlide(int x, int y) { return warped && x == warped_x && y == warped_y; }

void UpdatePointerGlide(double dt, pointer_glide_io_t& io) {
  pointer_glide_target_t& t = PointerGlideTarget;
  double px = 0, py = 0;
  if (t.x < 0 || !io.pointer(&px, &py) || !io.auto_move()) {
    placed = false;
    step_time = 0.0;
    return;
  }
  if (t.start < 0) {
    // A new glide starts from wherever the pointer is now.
    t.start = 0.0;
    placed = false;
    step_time = 0.0;
  } else if (placed && (static_cast<int>(px) != placed_x || static_cast<int>(py) != placed_y)) {
    // The user moved the pointer: the glide gives way.
    t = pointer_glide_target_t{};
    placed = false;
    return;
  }
  int speed = io.speed();
  if (speed < 1) speed = 1;
  for (step_time += dt; step_time >= 1.0 / 60.0; step_time -= 1.0 / 60.0) {
    double dx = t.x - px, dy = t.y - py;
    if (std::hypot(dx / speed, dy / speed) < 1.0) {
      px = t.x;
      py = t.y;
    } else {
      px += dx / speed;
      py += dy / speed;
    }
    if (px == t.x && py == t.y) break;
  }
  placed_x = static_cast<int>(px);
  placed_y = static_cast<int>(py);
  placed = true;
  warped = true;
  warped_x = placed_x;
  warped_y = placed_y;
  io.warp(placed_x, placed_y);
  if (px == t.x && py == t.y) {
    t = pointer_glide_target_t{};
    placed = false;
  }
}
