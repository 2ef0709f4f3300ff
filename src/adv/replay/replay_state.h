// The state of the replay that brings a loaded game back to its saved page: whether it runs, the
// stop request of scripts and the page count it runs to. The time of the layer actions that a
// replayed page starts is the layers' own accumulator (AccumulatedActionTime, layer_action.h).
#pragma once

#include <cstdint>

struct ReplayState {
  std::uint8_t replaying = 0;
  std::uint8_t stop = 0;  // `InterruptSkip`: the running replay ends
  std::int32_t target = 0;
};

ReplayState& ReplayStatus();
// Back to no replay (the game reset's part).
void ResetReplayState();
// `_abort_save_point`: during a replay the page counter rises to the target, so the replay ends here.
void AbortSavePoint();
