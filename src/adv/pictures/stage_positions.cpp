/*
 * Looks a stage position up by its index in a fixed table.
 */
#include "adv/pictures/stage_positions.h"

namespace {

// The index is the position number, so the order of the rows matters: row 4 stands at x 0.25, row
// 5 at 0.75.
constexpr StagePosition kStage[kStagePositionCount] = {
    {0.0, 0.0, 0.0, 0},     {0.0, 0.0, 0.0, 0},     {0.5, 0.54, 1.2, 120}, {0.5, 0.45, 0.8, 110},
    {0.25, 0.45, 0.8, 108}, {0.75, 0.45, 0.8, 109}, {0.5, 0.5, 0.6, 100},  {0.2, 0.5, 0.6, 98},
    {0.8, 0.5, 0.6, 99},    {0.2, 0.45, 0.8, 106},  {0.8, 0.45, 0.8, 107},
};

}  // namespace

const StagePosition& StagePositionOf(int position) {
  return position >= 0 && position < kStagePositionCount ? kStage[position] : kStage[0];
}
