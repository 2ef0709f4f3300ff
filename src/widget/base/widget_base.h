// The shared base of every widget of sorvane::widget and the revision rule: each property lives in a
// small mix-in, and a setter that really changes a value bumps one of three counters (layout,
// content, colour). Prepare compares the counters with its cached copies and rebuilds only what
// moved; colour and alpha are read at draw time.
#pragma once

#include <cstdint>

namespace sorvane::widget {

enum directional_t : std::int32_t { dir_up = 0, dir_right = 1, dir_down = 2, dir_left = 3 };

// Raises a revision counter; it wraps around instead of overflowing, and skips 0 when it does.
inline void bump(std::int32_t& revision) {
  revision = static_cast<std::int32_t>(static_cast<std::uint32_t>(revision) + 1u);
  if (revision == 0) revision = 1;
}
// The value a cached copy starts with, so that the first prepare always rebuilds.
inline std::int32_t stale(std::int32_t revision) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(revision) - 1u);
}

class base_t {
 public:
  virtual ~base_t() = default;

  std::int32_t layout_revision = 0;   // moves or resizes the widget
  std::int32_t content_revision = 0;  // changes content or arrangement
  std::int32_t color_revision = 0;    // colour and alpha

  void bump_layout() { bump(layout_revision); }
  void bump_content() { bump(content_revision); }
  void bump_color() { bump(color_revision); }
};

// A cached copy of one counter: moved() tells whether the counter changed since the last take().
class revision_cache_t {
 public:
  explicit revision_cache_t(std::int32_t counter) : cached_(stale(counter)) {}
  bool moved(std::int32_t counter) const { return cached_ != counter; }
  // True when it moved; the copy then follows the counter.
  bool take(std::int32_t counter) {
    if (cached_ == counter) return false;
    cached_ = counter;
    return true;
  }
  void invalidate(std::int32_t counter) { cached_ = stale(counter); }

 private:
  std::int32_t cached_;
};

}  // namespace sorvane::widget
