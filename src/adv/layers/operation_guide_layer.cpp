/*
 * Keeps the one slot for operation guides, built on first use.
 */
#include "adv/layers/operation_guide_layer.h"

ServiceSlot<OperationGuideLayer, NullOperationGuideLayer>& OperationGuideLayerSlot() {
  static ServiceSlot<OperationGuideLayer, NullOperationGuideLayer> slot;
  return slot;
}
