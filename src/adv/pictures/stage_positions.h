// The stage positions of standing characters: where a stand (picture or Live2D model) of a position
// number stands, as fractions of the game rectangle, how large it is (a factor on the screen scale)
// and its layer priority. Position 1 is not a place: it means where the character already stands.
#pragma once

struct StagePosition {
  double x = 0.0, y = 0.0;  // fractions of the game rectangle's width and height
  double scale = 0.0;       // times the screen scale
  int priority = 0;
};

constexpr int kStagePositionCount = 11;
// Position 1: keep where the character stands.
constexpr int kStageKeep = 1;

// The row of a position number; numbers outside 0..10 give position 0's row.
const StagePosition& StagePositionOf(int position);
