// The rows of the script function set against the slots the scenario fills at start-up: every row
// of a subsystem's work has its slot filled, and no row of the binding's own work has one.
#include <gtest/gtest.h>

#include <string>

#include "adv/engine/scenario_operations.h"
#include "script/bindings/binding_families.h"
#include "script/bindings/script_operations.h"

namespace {

using sorvane::script::BindingEntry;
using sorvane::script::Operation;

// The battle's own functions: the floors, the battle process, set-up, run, results and guides (337
// to 415)
// and the player switch, boss, MP and rot functions (217 to 219, 221, 252, 253).
bool FilledByTheBattle(int order) {
  return (order >= 337 && order <= 415) || (order >= 217 && order <= 219) || order == 221 || order == 252 ||
         order == 253;
}

// The title screen's functions and the staff roll's are filled by the system screens,
// `_RedefinitionMemoryVar` (15) by the save wiring, the scene's (168 to 173) by the effect runtime,
// the effect test's (187 to 192) by the 3D field and the battle's (the operation guide's among
// them) by the battle, above the scenario (the game's own ledger test sees them filled).
bool FilledAboveTheScenario(const BindingEntry& entry) {
  const int order = entry.row->order;
  return entry.row->operation == Operation::Built &&
         ((order >= 139 && order <= 174) || order == 15 || (order >= 187 && order <= 192) || FilledByTheBattle(order));
}

// The slot table is the process's: other tests of this program leave slots filled (starting the
// scenario fills them, as the game does). Start from empty slots, then fill as the game does.
TEST(ScriptOperationLedger, WhatTheGameFillsMatchesTheRows) {
  for (const BindingEntry* entry : sorvane::script::BindingsInRegistrationOrder())
    sorvane::script::ClearScriptOperation(entry->row->name);
  FillScenarioOperations();

  for (const BindingEntry* entry : sorvane::script::BindingsInRegistrationOrder()) {
    const std::string name = entry->row->name;
    if (FilledAboveTheScenario(*entry)) continue;
    const bool filled = sorvane::script::IsScriptOperationFilled(name);
    switch (entry->row->operation) {
      case Operation::Built:
        EXPECT_TRUE(filled) << name << " is marked built but the game does not fill it";
        break;
      case Operation::Own:
        EXPECT_FALSE(filled) << name << " does its work in the binding";
        break;
    }
  }
}

}  // namespace
