// The title's buttons as the layout files make them: a layout record expands into a grid of
// cells, filtered by page and gallery state; each button carries the animation tracks of its id.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "title/title_records.h"

namespace title {

class Gallery;

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  // The Win32 rule: a point on the right or bottom edge is outside.
  bool Holds(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct TitleButton {
  std::int32_t id = 0;
  std::array<std::string, 3> imageNames;  // normal, hover, pressed; "" for none
  std::int32_t layer = 0;
  std::int32_t style = 0;
  Rect rect;                        // screen rectangle
  std::array<Rect, 3> sourceRects;  // in texture pixels
  std::string scriptName;
  std::string label;
  std::int32_t leftResult = -1;  // -1 = not clickable
  std::int32_t rightResult = -1;
  std::int32_t itemIndex = -1;
  std::vector<AnimationTrack> tracks;
  bool Clickable() const { return leftResult != -1; }
};

// How layout pixels reach the screen: the layout scale and the letterboxed area's origin.
struct LayoutPlacement {
  double scale = 1.0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
};

// The most cells of one grid that are visited: more buttons than a screen can show apart.
inline constexpr std::int32_t kMaxGridCells = 4096;

// The buttons of the records, in order. The gallery decides linked cells; currentPage is -1 when no
// mode or page is selected. A grid's cells end at its cell limit or at kMaxGridCells.
std::vector<TitleButton> ExpandLayout(const std::vector<LayoutRecord>& records,
                                      const std::vector<AnimationTrack>& tracks, const Gallery& gallery,
                                      int currentPage, const LayoutPlacement& placement);

// Advances every running track by dt; a track that reaches its delay plus duration is finished.
void AdvanceTracks(std::vector<AnimationTrack>& tracks, double dt);

// What the running tracks do to a button drawn in a look (0 normal, 1 hover, 2 pressed).
struct TrackPose {
  double moveX = 0;  // layout pixels
  double moveY = 0;
  double scaleX = 1;
  double scaleY = 1;
  double turns = 0;                          // full turns, clockwise on screen
  std::array<double, 4> colour{1, 1, 1, 1};  // red, green, blue, alpha factors
};
TrackPose EvaluateTracks(const std::vector<AnimationTrack>& tracks, int look);

// The look actually drawn for a requested one: the next lower look with an image, -1 for none.
int DrawnLook(const TitleButton& button, int look);

}  // namespace title
