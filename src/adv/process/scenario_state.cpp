#include "adv/process/scenario_state.h"

namespace {

// Never destroyed: its parts hold sprites, which must not outlive the sprite player at program end.
scenario_t& GameScenario() {
  static scenario_t* const scenario = new scenario_t();
  return *scenario;
}

scenario_t* g_current = nullptr;

}  // namespace

scenario_t& Scenario() { return g_current ? *g_current : GameScenario(); }
scenario_services_t& ScenarioServices() { return Scenario().services; }
ScenarioPlayState& ScenarioPlay() { return Scenario().play; }

ScenarioScope::ScenarioScope() : previous_(g_current) { g_current = &scenario_; }
ScenarioScope::~ScenarioScope() {
  scenario_services_t& sc = scenario_.services;
  sc.skipAuto.Use(nullptr);
  sc.voices.Use(nullptr);
  sc.backlog.Use(nullptr);
  sc.windowFrame.Use(nullptr);
  sc.layers.Use(nullptr);
  sc.saveRecords.Use(nullptr);
  scenario_.parts.Release();
  g_current = previous_;
}
