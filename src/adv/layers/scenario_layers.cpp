#include "adv/layers/scenario_layers.h"

#include "adv/layers/layer_capture.h"
#include "adv/layers/layer_commands.h"
#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_screen.h"
#include "adv/layers/screen_effects.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/reset/scenario_reset.h"
#include "app/clock/clock.h"

namespace {

double wall_clock_last = 0.0;

double CurtainFromPlay() { return ScenarioPlay().curtainTime; }

}  // namespace

void ResetLayers() {
  ::RemoveLayers(nullptr);
  PendingLayerActions().clear();
  ScenarioScreen() = scenario_screen_t{};
  PeriodicCapture() = periodic_capture_t{};
}

void ScenarioLayers::UpdateLayers(double dt) { ::UpdateLayers(dt); }

bool ScenarioLayers::DrawScenarioScreen() {
  ::DrawScenarioScreen(1.0);
  RefreshPeriodicCapture();
  return true;
}

// Another process has come on top of the scenario: the screen is reset for it. The camp shows its
// screens over the scenario's pictures, so the layers stay for it.
void ScenarioLayers::ClearScenarioScreen(const std::string& top_process) {
  if (top_process == "Camp") KeepLayersAtNextScreenReset();
  ResetScenarioScreen(true);
}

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

// Only the scenario's own effects move while a script page is shown.
void ScenarioLayers::UpdateEffects(double dt) { ScreenEffects()->advance(dt, kScenarioEffectMask); }
// The layers alone hold no character pictures: the pictures' service (ScenarioPictures), which the
// game puts in the slot, adds this work.
void ScenarioLayers::UpdatePictures(double) {}
void ScenarioLayers::RemoveFace() {}
void ScenarioLayers::RemoveLayers() { ::RemoveLayers(nullptr); }

void ScenarioLayers::Curtain(bool close, double seconds) {
  ScenarioScreen().curtain_closing = close;
  ScenarioPlay().curtainTime = seconds;
}

bool ScenarioLayers::ActionsRunning() {
  auto running = [](const LayerActionList& actions) {
    for (const LayerAction& a : actions)
      if (a.duration > 0.0 && a.duration <= 3.0) return true;
    return false;
  };
  for (const LayerEntry& row : Layers()) {
    if (row.picture && !row.picture->actions.empty()) {
      if (running(row.picture->actions)) return true;
    } else if (row.sprite && running(row.sprite->actions)) {
      return true;
    }
  }
  return false;
}

// The layers service itself is the pictures' (StartPictures), which extends these layers.
void StartLayers() { SetCurtainTimeSource(&CurtainFromPlay); }

double LayerWallClockStep() {
  const double now = GetClockSeconds();
  const double step = now - wall_clock_last;
  wall_clock_last = now;
  return step;
}

void StartLayerWallClock() { wall_clock_last = GetClockSeconds(); }

void FillLayerOperations() { FillLayerCommandOperations(); }
