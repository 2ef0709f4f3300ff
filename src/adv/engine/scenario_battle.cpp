/*
 * Holds the one battle slot, built on the first call.
 */
#include "adv/engine/scenario_battle.h"

ServiceSlot<ScenarioBattle, NullScenarioBattle>& ScenarioBattleSlot() {
  static ServiceSlot<ScenarioBattle, NullScenarioBattle> slot;
  return slot;
}
