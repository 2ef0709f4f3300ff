// What the scenario screen asks of the battle interface above it: the operation guides that scripts
// open, drawn over the layers and the scenario's effects at the end of every drawing of the screen
// (under the curtain). The battle interface puts its object in the slot when the game starts; until
// then no guide is drawn.
#pragma once

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

class OperationGuideLayer {
 public:
  virtual ~OperationGuideLayer() = default;
  // Steps and draws the open guides and drops the finished ones.
  virtual void DrawOperationGuides() = 0;
};

class NullOperationGuideLayer : public OperationGuideLayer {
 public:
  void DrawOperationGuides() override { notice.Note(); }
  AbsentPartNotice notice{"operation guides"};
};

ServiceSlot<OperationGuideLayer, NullOperationGuideLayer>& OperationGuideLayerSlot();
