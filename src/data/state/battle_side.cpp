/*
 * Keeps the one slot through which the data model reaches the battle system, asking for a save
 * only mid-battle.
 */
#include "data/state/battle_side.h"

namespace sorvane::data {

ServiceSlot<battle_side_t, no_battle_side_t>& battle_side() {
  static ServiceSlot<battle_side_t, no_battle_side_t> slot;
  return slot;
}

bool battle_running() { return battle_side()->running(); }

bool save_battle(vdl::writer_t& object) { return battle_running() && battle_side()->save(object); }

}  // namespace sorvane::data
