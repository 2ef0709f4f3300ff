/*
 * Keeps one decision history for the whole program; a replay reads it forward through replayPos
 * without removing entries, and clearing it also rewinds that position.
 */
#include "adv/replay/decision_history.h"

#include "adv/replay/replay_state.h"

DecisionHistory& Decisions() {
  static DecisionHistory history;
  return history;
}

void RecordDecision(Decision decision) {
  if (!ReplayStatus().replaying) Decisions().decisions.push_back(decision);
}

std::optional<Decision> NextReplayDecision() {
  DecisionHistory& h = Decisions();
  if (h.replayPos >= h.decisions.size()) return std::nullopt;
  return h.decisions[h.replayPos++];
}

void ClearDecisions() {
  Decisions().decisions.clear();
  Decisions().replayPos = 0;
}
