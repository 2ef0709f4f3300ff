// The one place the scenario's state and services are reached through: the play state of the
// script process and the services of the parts around it. The game has one; a test makes a fresh
// one for its span (ScenarioScope), so that no state passes from one test to the next.
#pragma once

#include "adv/choice/decision_history.h"
#include "adv/process/scenario_parts.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "adv/process/system_flags.h"

struct scenario_t {
  ScenarioPlayState play;
  scenario_services_t services;
  scenario_parts_t parts;
  SystemFlagWords flags;
  DecisionHistory decisions;
};

// The scenario in use.
scenario_t& Scenario();

// Puts a fresh scenario in use for its lifetime and the previous one back at its end; its parts go
// while it is still the one in use.
class ScenarioScope {
 public:
  ScenarioScope();
  ~ScenarioScope();
  ScenarioScope(const ScenarioScope&) = delete;
  ScenarioScope& operator=(const ScenarioScope&) = delete;

  scenario_t& scenario() { return scenario_; }

 private:
  scenario_t scenario_;
  scenario_t* previous_;
};
