#include "adv/choice/decision_history.h"

#include "adv/process/scenario_services.h"

DecisionHistory& Decisions() {
  static DecisionHistory history;
  return history;
}

void RecordDecision(Decision d) {
  if (!ScenarioServices().saveRecords->Replaying()) Decisions().Record(d);
}

std::optional<Decision> NextReplayDecision() { return Decisions().TakeNext(); }

void ClearDecisions() { Decisions().Clear(); }
