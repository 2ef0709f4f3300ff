// Cursor entries, neighbours, key handling and the pad's repeat.
#include "title/title_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "title/whole_numbers.h"

namespace title {

namespace {

// The comparisons are strict, so a centre at the same x lies neither left nor right. Directions
// run 0 left, 1 up, 2 right, 3 down, with y growing downwards.
bool InDirection(int d, std::int32_t fromX, std::int32_t fromY, std::int32_t x, std::int32_t y) {
  switch (d) {
    case 0:
      return x < fromX;
    case 1:
      return y < fromY;
    case 2:
      return x > fromX;
    default:
      return y > fromY;
  }
}

// For up and down the horizontal extents must meet, for left and right the vertical ones. Touching
// edges count: 0 to 100 meets 100 to 200.
bool OverlapsAcross(int d, const Rect& a, const Rect& b) {
  if (d == 1 || d == 3) return !(b.right < a.left || a.right < b.left);
  return !(b.bottom < a.top || a.bottom < b.top);
}

std::int64_t SquaredDistance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // Subtracted in 64 bits, because the difference of two 32-bit coordinates may not fit in 32.
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  return dx * dx + dy * dy;
}

// Also a squared distance, but in float: large squares are rounded, so nearly equal distances can
// tie, and Nearest then takes the lower index.
float FloatDistance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  const auto dx = static_cast<float>(std::int64_t{x1} - x0);
  const auto dy = static_cast<float>(std::int64_t{y1} - y0);
  return dx * dx + dy * dy;
}

// The index of the smallest score among the accepted entries (the first of equals), -1 for none.
template <class Accept, class Score>
int Nearest(const std::vector<CursorEntry>& entries, Accept accept, Score score) {
  int best = -1;
  decltype(score(entries[0])) bestScore{};
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!accept(k)) continue;
    const auto s = score(entries[k]);
    if (best == -1 || s < bestScore) {
      best = static_cast<int>(k);
      bestScore = s;
    }
  }
  return best;
}

}  // namespace

void TitleCursor::Rebuild(const std::vector<TitleButton>& buttons) {
  // Entries come first and neighbours second, because neighbours are indexes into the finished
  // list.
  entries_.clear();
  for (const auto& b : buttons) {
    if (!b.Clickable()) continue;
    CursorEntry e;
    e.rect = b.rect;
    e.cx = Wrap((std::int64_t{b.rect.left} + b.rect.right) / 2);
    e.cy = Wrap((std::int64_t{b.rect.top} + b.rect.bottom) / 2);
    e.key = b.leftResult == 1001 ? kKeyPageUp : (b.leftResult == 1002 ? kKeyPageDown : 0);
    entries_.push_back(e);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& me = entries_[i];
    for (int d = 0; d < 4; ++d) {
      const auto strict = [&](std::size_t k) {
        return k != i && InDirection(d, me.cx, me.cy, entries_[k].cx, entries_[k].cy);
      };
      // A button in line with this one wins over a nearer one that is out of line; the second
      // search drops the overlap condition but keeps the direction.
      int target = Nearest(
          entries_, [&](std::size_t k) { return strict(k) && OverlapsAcross(d, me.rect, entries_[k].rect); },
          [&](const CursorEntry& e) { return SquaredDistance(me.cx, me.cy, e.cx, e.cy); });
      if (target == -1) {
        target =
            Nearest(entries_, strict, [&](const CursorEntry& e) { return FloatDistance(me.cx, me.cy, e.cx, e.cy); });
      }
      // With nothing in that direction the entry is its own neighbour, so the stored index is
      // valid and HandleKey needs no check.
      entries_[i].neighbours[static_cast<std::size_t>(d)] = target == -1 ? static_cast<int>(i) : target;
    }
  }
}

bool TitleCursor::MoveOnto(CursorHost& host, const CursorEntry& entry) const {
  // The pointer goes to the centre column, one above the bottom edge: a bottom of 240 gives y 239.
  return host.MovePointer(entry.cx, Wrap(std::int64_t{entry.rect.bottom} - 1));
}

bool TitleCursor::HandleKey(CursorHost& host, std::int32_t x, std::int32_t y, int key) const {
  if (entries_.empty()) return false;
  if (key != 0) {
    // Entries without a shortcut hold key 0, hence the test for 0 before this loop. The first
    // entry with the key is taken, and the click follows only a successful move.
    for (const auto& e : entries_) {
      if (e.key == key) return MoveOnto(host, e) && host.Click();
    }
  }
  if (key == kKeyEnter) return host.Click();
  if (key == kKeyEscape) return host.RightClick();
  if (key < kKeyLeft || key > kKeyDown) return false;
  // The arrow codes are consecutive in the order of the neighbours array: right is 0x27 - 0x25 =
  // 2.
  const int d = key - kKeyLeft;
  int current = -1;
  for (std::size_t k = 0; k < entries_.size() && current == -1; ++k) {
    if (entries_[k].rect.Holds(x, y)) current = static_cast<int>(k);
  }
  int target = -1;
  if (current != -1) {
    target = entries_[static_cast<std::size_t>(current)].neighbours[static_cast<std::size_t>(d)];
  } else {
    target = Nearest(
        entries_,
        [&](std::size_t k) {
          return InDirection(d, x, y, entries_[k].cx, entries_[k].cy) && !entries_[k].rect.Holds(x, y);
        },
        [&](const CursorEntry& e) { return SquaredDistance(x, y, e.cx, e.cy); });
    // Nothing lies that way, so the nearest button anywhere is taken; the list is not empty here,
    // so a target is found.
    if (target == -1) {
      target = Nearest(
          entries_, [](std::size_t) { return true; },
          [&](const CursorEntry& e) { return FloatDistance(x, y, e.cx, e.cy); });
    }
  }
  MoveOnto(host, entries_[static_cast<std::size_t>(target)]);
  return true;
}

int AxisRepeat::Step(bool padPresent, int direction, double dt, double repeatDelay, double repeatInterval) {
  int fired = 0;
  // The exact comparison with 0 works because the countdown below is clamped there. With delay
  // 0.25, interval 0.05 and dt 0.125, a held direction fires on step 1, rests on step 2 and fires
  // again on step 3. A release is noticed only once the timer has run out.
  if (timer_ == 0) {
    if (!padPresent || direction == 0) {
      first_ = true;
    } else {
      fired = direction;
      timer_ = first_ ? repeatDelay : repeatInterval;
      first_ = false;
    }
  }
  if (timer_ > 0) timer_ = std::max(0.0, timer_ - dt);
  return fired;
}

std::vector<int> PadKeys::Step(const PadState& s, double dt) {
  // Nine tenths of the range, so 1000 gives 900. The minimum of 1 keeps a centred stick neutral
  // when the range is 0.
  const std::int32_t threshold =
      std::max<std::int32_t>(1, static_cast<std::int32_t>(static_cast<std::int64_t>(s.axisRange) * 9 / 10));
  const auto direction = [&](std::int32_t v) { return v <= -threshold ? -1 : (v >= threshold ? 1 : 0); };
  int h = horizontal_.Step(s.padPresent, direction(s.x), dt, s.repeatDelay, s.repeatInterval);
  int v = 0;
  if (s.wheelEnabled && s.wheel != 0) {
    v = s.wheel < 0 ? -1 : 1;
    vertical_.WheelStep();
  } else {
    v = vertical_.Step(s.padPresent, direction(s.y), dt, s.repeatDelay, s.repeatInterval);
  }
  std::vector<int> keys;
  // Both fired (a wheel step counts as vertical): the stick's larger value decides, x on a tie.
  if (h != 0 && v != 0) {
    // A dropped direction has already started its repeat timer, so it is not retried on the next
    // update but after its wait.
    if (std::abs(s.x) >= std::abs(s.y)) {
      v = 0;
    } else {
      h = 0;
    }
  }
  if (h != 0) keys.push_back(h < 0 ? kKeyLeft : kKeyRight);
  if (v != 0) keys.push_back(v < 0 ? kKeyUp : kKeyDown);
  const auto pad = [&](std::size_t button) {
    return button - 1 < s.padButtonsPressed.size() && s.padButtonsPressed[button - 1];
  };
  if (pad(1) || pad(4) || s.keypadEnterPressed) keys.push_back(kKeyEnter);
  if (pad(2) || pad(3) || s.backspacePressed || s.spacePressed) keys.push_back(kKeyEscape);
  if (s.mouse4Pressed || pad(5) || pad(7)) keys.push_back(kKeyPageUp);
  if (s.mouse5Pressed || pad(6) || pad(8)) keys.push_back(kKeyPageDown);
  return keys;
}

}  // namespace title
