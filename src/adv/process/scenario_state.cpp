#include "adv/process/scenario_state.h"

namespace {

scenario_t& GameScenario() {
  static scenario_t scenario;
  return scenario;
}

scenario_t* g_current = nullptr;

}  // namespace

scenario_t& Scenario() { return g_current ? *g_current : GameScenario(); }
scenario_services_t& ScenarioServices() { return Scenario().services; }
ScenarioPlayState& ScenarioPlay() { return Scenario().play; }

ScenarioScope::ScenarioScope() : previous_(g_current) { g_current = &scenario_; }
ScenarioScope::~ScenarioScope() { g_current = previous_; }
