// Joins the layers and the scenario screen to the scenario: the LayerService the page machinery
// calls (the per-frame step, the screen under the windows, layer waits, the curtain), their part of
// the game reset, and the script functions of layers.
#pragma once

#include <string>

#include "adv/process/scenario_service_interfaces.h"

class ScenarioLayers : public LayerService {
 public:
  void UpdateLayers(double dt) override;
  bool DrawScenarioScreen() override;
  void ClearScenarioScreen(const std::string& top_process) override;
  // 0 when no picture, sprite or model layer of that name exists, 1 when it has no actions, 2 when
  // it has some.
  int LayerWaitState(const std::string& layer) override;
  void UpdateEffects(double dt) override;
  void UpdatePictures(double dt) override;
  void RemoveFace() override;
  void RemoveLayers() override;
  void Curtain(bool close, double seconds) override;
  // A row is judged by its picture's actions, or by its sprite's when it has no picture or the
  // picture has none; Live2D rows are not looked at.
  bool ActionsRunning() override;
};

// Puts the layers in the scenario's slot and joins their hooks.
void StartLayers();
// System flag 21 turned on: the layers' wall clock takes the current reading.
void StartLayerWallClock();
// Seconds of the wall clock since its previous reading.
double LayerWallClockStep();
// The game reset's part: no layers, no pending actions, the clear colour black, the curtain open,
// no periodic capture.
void ResetLayers();
// The script functions of layers.
void FillLayerOperations();
