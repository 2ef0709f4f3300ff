#include "adv/layers/scenario_layers.h"

#include "adv/engine/script_engine_hooks.h"
#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_screen.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "app/clock/clock.h"

namespace {

double wall_clock_last = 0.0;

double CurtainFromPlay() { return ScenarioPlay().curtainTime; }

// The game reset's part: no layers, the clear colour black, the curtain open, no periodic capture.
void ResetLayers() {
  ::RemoveLayers(nullptr);
  PendingLayerActions().clear();
  ScenarioScreen() = scenario_screen_t{};
  PeriodicCapture() = periodic_capture_t{};
}

}  // namespace

void ScenarioLayers::UpdateLayers(double dt) { ::UpdateLayers(dt); }

bool ScenarioLayers::DrawScenarioScreen() {
  ::DrawScenarioScreen(1.0);
  RefreshPeriodicCapture();
  return true;
}

void ScenarioLayers::ClearScenarioScreen(const std::string&) {}

int ScenarioLayers::LayerWaitState(const std::string& layer) {
  const ActionSubject* subject = nullptr;
  if (CLayer* p = FindPictureLayer(layer))
    subject = p;
  else if (CSprite* s = FindSpriteLayer(layer))
    subject = s;
  else if (CL2DModel* m = FindL2DLayer(layer))
    subject = m;
  if (!subject) return 0;
  return subject->actions.empty() ? 1 : 2;
}

void ScenarioLayers::UpdateEffects(double) { effects_.Note(); }
void ScenarioLayers::UpdatePictures(double) { pictures_.Note(); }
void ScenarioLayers::RemoveFace() { pictures_.Note(); }
void ScenarioLayers::RemoveLayers() { ::RemoveLayers(nullptr); }

void ScenarioLayers::Curtain(bool close, double seconds) {
  ScenarioScreen().curtain_closing = close;
  ScenarioPlay().curtainTime = seconds;
}

void StartLayers() {
  static ScenarioLayers layers;
  static bool joined = false;
  ScenarioServices().layers.Use(&layers);
  if (joined) return;
  joined = true;
  SetCurtainTimeSource(&CurtainFromPlay);
  layer_hooks_t& hooks = LayerHooks();
  hooks.skipping = [] { return ScenarioServices().skipAuto->IsSkipping(); };
  hooks.wall_clock = [] { return GetSystemFlag(kFlagLayerWallClock); };
  hooks.wall_clock_step = [] {
    const double now = GetClockSeconds();
    const double step = now - wall_clock_last;
    wall_clock_last = now;
    return step;
  };
  system_flag_hooks_t& flags = SystemFlagHooks();
  auto previous_clock = flags.start_layer_wall_clock;
  flags.start_layer_wall_clock = [previous_clock] {
    wall_clock_last = GetClockSeconds();
    if (previous_clock) previous_clock();
  };
  script_engine_hooks_t& engine = ScriptEngineHooks();
  auto previous = engine.reset_game_state;
  engine.reset_game_state = [previous] {
    ResetLayers();
    if (previous) previous();
  };
}

void FillLayerOperations() { FillLayerCommandOperations(); }
