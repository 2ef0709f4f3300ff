/*
 * Routes recording, replay and clearing to the current scenario's one decision list; recording is
 * skipped while a replay runs.
 */
#include "adv/choice/decision_history.h"

#include "adv/process/scenario_state.h"

DecisionHistory& Decisions() { return Scenario().decisions; }

void RecordDecision(Decision d) {
  if (!ScenarioServices().saveRecords->Replaying()) Decisions().Record(d);
}

std::optional<Decision> NextReplayDecision() { return Decisions().TakeNext(); }

void ClearDecisions() { Decisions().Clear(); }
