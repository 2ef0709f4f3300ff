/*
 * Holds the program's single replay state and ends a running replay by raising the page counter to
 * its target.
 */
#include "adv/replay/replay_state.h"

#include "adv/process/scenario_state.h"

ReplayState& ReplayStatus() {
  static ReplayState state;
  return state;
}

void ResetReplayState() { ReplayStatus() = ReplayState{}; }

void AbortSavePoint() {
  const ReplayState& r = ReplayStatus();
  if (!r.replaying) return;
  std::int32_t& counter = ScenarioPlay().page.pageCounter;
  if (counter < r.target) counter = r.target;
}
