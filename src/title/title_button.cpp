// Expanding layout records into buttons, and running their animation tracks.
#include "title/title_button.h"

#include <algorithm>
#include <cmath>

#include "title/gallery.h"
#include "title/whole_numbers.h"

namespace title {

namespace {

// A filter of 0 shows on every page, 3 only on page 3, and -3 on every page but 3. With no page
// selected (-1) negative filters therefore show and positive ones do not.
bool PageShows(std::int32_t filter, int currentPage) {
  if (filter == 0) return true;
  if (filter > 0) return currentPage == filter;
  return std::int64_t{currentPage} != -std::int64_t{filter};  // INT_MIN negated in 64 bits
}

Rect ToScreen(const Rect& r, const LayoutPlacement& p) {
  Rect s;
  s.left = Wrap(std::int64_t{TruncInt(r.left * p.scale)} + p.originX);
  s.top = Wrap(std::int64_t{TruncInt(r.top * p.scale)} + p.originY);
  // The width is scaled by itself, not taken from a scaled right edge, so cells of equal size stay
  // equal wherever they stand. At scale 1.5 an edge pair of 1 and 4 gives left 1 and width 4,
  // where scaling both edges would give a width of 5.
  s.right = Wrap(std::int64_t{s.left} + TruncInt((std::int64_t{r.right} - r.left) * p.scale));
  s.bottom = Wrap(std::int64_t{s.top} + TruncInt((std::int64_t{r.bottom} - r.top) * p.scale));
  return s;
}

// Turns the loop counters into column and row steps. Arrangement 1 fills row by row, 2 column by
// column, and 3 moves along the diagonal; any other value puts all cells in one place.
std::pair<int, int> GridMultipliers(std::int32_t arrangement, int j, int k) {
  switch (arrangement) {
    case 1:
      return {k, j};
    case 2:
      return {j, k};
    case 3:
      return {std::max(j, k), std::max(j, k)};
    default:
      return {0, 0};
  }
}

void Advance(std::int32_t& counter) {
  // -1 stands for no result and must not count up into a valid one.
  if (counter != -1) counter = Wrap(std::int64_t{counter} + 1);
}

}  // namespace

std::vector<TitleButton> ExpandLayout(const std::vector<LayoutRecord>& records,
                                      const std::vector<AnimationTrack>& tracks, const Gallery& gallery,
                                      int currentPage, const LayoutPlacement& placement) {
  std::vector<TitleButton> buttons;
  for (const auto& rec : records) {
    if (!PageShows(rec.pageFilter, currentPage)) continue;
    // The outer loop runs over rows only for arrangement 1, matching the order GridMultipliers
    // expects of j and k.
    const int outer = rec.arrangement == 1 ? rec.rows : rec.columns;
    const int inner = rec.arrangement == 1 ? rec.columns : rec.rows;
    if (outer <= 0 || inner <= 0) continue;  // no cell at all (and no pass over empty lines)
    // No screen shows more buttons of one grid apart; the cells past that are not visited.
    const std::int32_t cellLimit = std::min(rec.cellLimit, kMaxGridCells);
    std::int32_t cell = 0;
    std::int32_t left = rec.leftResult;
    std::int32_t right = rec.rightResult;
    std::int32_t item = rec.leftResult;
    // Once the cell limit is reached no later cell is visited, so the grid ends there.
    for (int j = 0; j < outer && cell < cellLimit; ++j) {
      for (int k = 0; k < inner; ++k) {
        if (cell >= cellLimit) break;
        ++cell;
        bool create = true;
        std::int32_t itemIndex = -1;
        if (rec.galleryLink != -1) {
          itemIndex = item;
          // The cell exists only if its item's state equals the low byte of the link. The item
          // number moves on either way, so with leftResult 10 the third cell always asks for item
          // 12.
          create = static_cast<int>(gallery.StateOf(item)) == (rec.galleryLink & 0xFF);
          item = Wrap(std::int64_t{item} + 1);
        }
        if (create) {
          const auto [mx, my] = GridMultipliers(rec.arrangement, j, k);
          TitleButton b;
          b.id = rec.id;
          b.imageNames = rec.images;
          b.layer = rec.layer;
          b.style = rec.style;
          const std::int32_t cellLeft = Wrap(rec.originX + std::int64_t{rec.stepX} * mx);
          const std::int32_t cellTop = Wrap(rec.originY + std::int64_t{rec.stepY} * my);
          const Rect cellRect{cellLeft, cellTop, Wrap(std::int64_t{cellLeft} + rec.cellWidth),
                              Wrap(std::int64_t{cellTop} + rec.cellHeight)};
          b.rect = ToScreen(cellRect, placement);
          for (std::size_t i = 0; i < 3; ++i) {
            // Sources advance by the cell size and screen positions by the step, so cells packed
            // tightly in the texture can stand apart on screen. With cellWidth 100 and stepX 120,
            // mx = 2 gives offsets of 200 and 240.
            const std::int32_t sx = Wrap(rec.sources[i].x + std::int64_t{rec.cellWidth} * mx);
            const std::int32_t sy = Wrap(rec.sources[i].y + std::int64_t{rec.cellHeight} * my);
            b.sourceRects[i] = {sx, sy, Wrap(std::int64_t{sx} + rec.cellWidth),
                                Wrap(std::int64_t{sy} + rec.cellHeight)};
          }
          b.scriptName = rec.scriptName;
          b.label = rec.label;
          b.leftResult = rec.galleryLink == 1 ? -1 : left;
          b.rightResult = right;
          b.itemIndex = itemIndex;
          for (const auto& t : tracks) {
            // Each button gets its own copies, so its tracks run on their own clock.
            if (t.id == b.id) b.tracks.push_back(t);
          }
          buttons.push_back(std::move(b));
        }
        // Cells that make no button still use up their numbers, which ties a result to the cell's
        // place in the grid.
        Advance(left);
        Advance(right);
      }
    }
  }
  return buttons;
}

void AdvanceTracks(std::vector<AnimationTrack>& tracks, double dt) {
  for (auto& t : tracks) {
    if (t.duration == 0) continue;
    t.elapsed = static_cast<float>(t.elapsed + dt);
    // Duration 0 marks a finished track, and EvaluateTracks then lets the next one of its kind
    // take over. Waiting tracks age too, so one that follows a 2-second track needs a delay of 2
    // to begin at its start.
    if (t.elapsed >= t.delay + t.duration) t.duration = 0;
  }
}

TrackPose EvaluateTracks(const std::vector<AnimationTrack>& tracks, int look) {
  TrackPose pose;
  const std::int32_t maskBit = look == 2 ? 2 : 1;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto& t = tracks[i];
    if (t.duration == 0 || (t.stateMask & maskBit) == 0) continue;
    // During the delay p stays 0, so the track already holds its first pose. With elapsed 1.5,
    // delay 1 and duration 2, p is 0.25; reversed it becomes 0.75, or -0.25 for a turn.
    double p = std::clamp((static_cast<double>(t.elapsed) - t.delay) / t.duration, 0.0, 1.0);
    if (t.reverse != 0) p = t.kind == 3 ? -p : 1.0 - p;
    // A reversed turn runs the curve backwards over -p; the curve table takes |p| and the sign stays.
    const double e = p < 0 ? -static_cast<double>(TitleCurve(t.curve, -p)) : TitleCurve(t.curve, p);
    switch (t.kind) {
      case 1:
        // Values are set, not added up, so a later run of the same kind replaces an earlier one.
        pose.moveX = t.params[0] * e;
        pose.moveY = t.params[1] * e;
        break;
      case 2:
        // Runs from 1 to the parameter: 1.5 at e = 0.5 gives 1.25.
        pose.scaleX = 1 + (t.params[0] - 1) * e;
        pose.scaleY = 1 + (t.params[1] - 1) * e;
        break;
      case 3:
        pose.turns = t.params[0] * e;
        break;
      case 4:
        for (std::size_t c = 0; c < 4; ++c) pose.colour[c] = 1 + (t.params[c] - 1) * e;
        break;
      default:
        break;
    }
    // The rest of this run of same-kind tracks waits for this one.
    while (i + 1 < tracks.size() && tracks[i + 1].kind == t.kind) ++i;
  }
  return pose;
}

int DrawnLook(const TitleButton& button, int look) {
  // The clamp keeps the index inside the three images. A pressed look with only a normal image
  // falls back from 2 to 0.
  for (int l = std::clamp(look, 0, 2); l >= 0; --l) {
    if (!button.imageNames[static_cast<std::size_t>(l)].empty()) return l;
  }
  return -1;
}

}  // namespace title
