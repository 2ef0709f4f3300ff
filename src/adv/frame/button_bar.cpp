/*
 * Holds the naming, enabling, geometry and press rules of a button bar, without drawing or reading
 * input itself. DockSideOf picks a screen edge from the bar's shape and position; HoverZoneOf and
 * SlideOffset take such a side to build the area around the bar and the shift that moves it
 * towards that edge. NeighbourButton and NearestButton search the button rectangles and skip
 * unknown or empty ones. The free functions work from their arguments alone, while ButtonPress
 * keeps the pressed button between Press and Release.
 */
#include "adv/frame/button_bar.h"

#include <cmath>
#include <cstdlib>

namespace {

// Indexed by button number, so the order must match the button constants.
constexpr const char* kNames[kButtonCount] = {"SKIP", "AUTO", "LOG", "MENU", "SAVE", "QSAVE", "LOAD", "QLOAD"};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
bool Known(const RECT& r) { return r.left != kRectUnknown && !RectEmpty(r); }

}  // namespace

const char* ButtonName(int button) { return button >= 0 && button < kButtonCount ? kNames[button] : ""; }

std::string ButtonPattern(int button, int state, bool enabled) {
  // States 2 and 3 share a picture; a disabled button or a state outside 0 to 3 gets DISABLE, so
  // button 0 in state 1 gives "SKIP_OVER" or "SKIP_DISABLE".
  static constexpr const char* kWords[4] = {"ENABLE", "OVER", "DOWN", "DOWN"};
  const char* word = enabled && state >= 0 && state < 4 ? kWords[state] : "DISABLE";
  return std::string(ButtonName(button)) + "_" + word;
}

bool IsButtonEnabled(int button, const ButtonConditions& c) {
  switch (button) {
    case kSkipButton:
      // While skip is on, its button stays enabled whatever the other conditions say, so it can
      // still be pressed; auto works alike.
      return c.skipOn || (c.free && !c.interfaceLock && !c.skipForbidden && !c.backlogOpen && c.scriptMenusClosed);
    case kAutoButton:
      return c.autoOn || (c.free && !c.interfaceLock && !c.backlogOpen && c.scriptMenusClosed);
    case kLogButton:
      return c.free && !c.interfaceLock && !c.backlogForbidden && c.hasPages;
    case kMenuButton:
      return c.free && c.systemMenuAvailable;
    case kSaveButton:
      return c.free && c.systemMenuAvailable && c.savingEnabled;
    case kQSaveButton:
      return c.free && c.savingEnabled;
    case kLoadButton:
      return c.free && c.systemMenuAvailable && c.loadingEnabled;
    case kQLoadButton:
      return c.free && c.loadingEnabled && c.quickSaveExists;
    default:
      return false;
  }
}

bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

int DockSideOf(const RECT& bar, int screen_width, int reference_line) {
  if (RectEmpty(bar)) return kDockUndecided;
  const POINT c = Centre(bar);
  // Only a bar taller than wide docks at a side; a square one counts as horizontal. A centre
  // exactly on the dividing line goes right or bottom.
  if (bar.bottom - bar.top > bar.right - bar.left) return c.x < screen_width / 2 ? kDockLeft : kDockRight;
  return c.y < reference_line ? kDockTop : kDockBottom;
}

RECT HoverZoneOf(const RECT& bar, int dock, int screen_width, int screen_height, double scale) {
  const LONG m = static_cast<LONG>(16 * scale), near = static_cast<LONG>(32 * scale);
  switch (dock) {
    case kDockTop:
    case kDockBottom: {
      RECT z{-m, bar.top - m, screen_width + m, bar.bottom + m};
      // Near its edge the zone reaches past the screen, leaving no gap there: at scale 1, a bar
      // top of 20 would give 4 but becomes -16.
      if (dock == kDockTop && bar.top <= near) z.top = -m;
      if (dock == kDockBottom && screen_height - bar.bottom <= near) z.bottom = screen_height + m;
      return z;
    }
    case kDockLeft:
    case kDockRight: {
      RECT z{bar.left - m, -m, bar.right + m, screen_height + m};
      if (dock == kDockLeft && bar.left <= near) z.left = -m;
      if (dock == kDockRight && screen_width - bar.right <= near) z.right = screen_width + m;
      return z;
    }
    default:
      return RECT{0, 0, 0, 0};
  }
}

POINT SlideOffset(const RECT& bar, int dock, double slide) {
  if (slide >= 1.0 || RectEmpty(bar)) return POINT{0, 0};
  // The hidden share of the bar: at slide 0.25 a bar 40 high docked at the top moves up by 30.
  const double out = 1.0 - slide;
  const auto height = static_cast<LONG>(out * static_cast<double>(bar.bottom - bar.top));
  const auto width = static_cast<LONG>(out * static_cast<double>(bar.right - bar.left));
  switch (dock) {
    case kDockTop:
      return POINT{0, -height};
    case kDockBottom:
      return POINT{0, height};
    case kDockLeft:
      return POINT{-width, 0};
    case kDockRight:
      return POINT{width, 0};
    default:
      return POINT{0, 0};
  }
}

int NeighbourButton(const std::array<RECT, kButtonCount>& rects, int from, int direction, int dock, bool* wrapped) {
  const bool across = dock == kDockLeft || dock == kDockRight;
  auto key = [&](int b) { return across ? Centre(rects[b]).y : Centre(rects[b]).x; };
  if (wrapped) *wrapped = false;
  if (from < 0 || from >= kButtonCount || !Known(rects[from])) return kNoButton;
  const LONG here = key(from);
  int best = kNoButton, far = kNoButton;
  for (int b = 0; b < kButtonCount; ++b) {
    if (b == from || !Known(rects[b])) continue;
    const LONG k = key(b);
    // Multiplying by the direction makes one test serve both ways; a button level with the start
    // never qualifies.
    if ((k - here) * direction > 0 && (best == kNoButton || std::labs(k - here) < std::labs(key(best) - here)))
      best = b;
    // The far end: the button furthest the other way.
    if (far == kNoButton || (k - key(far)) * direction < 0) far = b;
  }
  // With nothing ahead the search wraps: from 90 among centres 10, 50 and 90, direction 1 gives
  // the one at 10. A lone button yields kNoButton and no wrap.
  if (best != kNoButton) return best;
  if (far != kNoButton && wrapped) *wrapped = true;
  return far;
}

int NearestButton(const std::array<RECT, kButtonCount>& rects, POINT at) {
  int best = kNoButton;
  double best_d = 0.0;
  for (int b = 0; b < kButtonCount; ++b) {
    if (!Known(rects[b])) continue;
    const POINT c = Centre(rects[b]);
    const double d = std::hypot(static_cast<double>(c.x - at.x), static_cast<double>(c.y - at.y));
    if (best == kNoButton || d < best_d) best = b, best_d = d;
  }
  return best;
}

bool ButtonPress::Press(int over, bool enabled) {
  if (over == kNoButton || !enabled) return false;
  pressed = over;
  return true;
}

// The press is forgotten even when the release lands elsewhere; a click counts only over the
// button it began on.
int ButtonPress::Release(int over) {
  const int was = pressed;
  pressed = kNoButton;
  return was != kNoButton && was == over ? was : kNoButton;
}
