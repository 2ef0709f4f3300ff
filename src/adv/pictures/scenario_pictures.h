// Joins the character pictures and the picture commands to the scenario: the layer service grows
// the per-frame picture work (the faces' fades and the Live2D control list) and the face removal,
// and the script functions of pictures are filled in. (The control list goes with the layers, in
// ResetScenarioScreen.)
#pragma once

#include "adv/layers/scenario_layers.h"

class ScenarioPictures : public ScenarioLayers {
 public:
  void UpdatePictures(double dt) override;
  void RemoveFace() override;
};

// Puts the pictures in the layer slot (after StartLayers).
void StartPictures();
// The script functions of pictures, stands, Live2D layers and the existence test.
void FillPictureOperations();
