// What the scenario asks of the battle above it: the battle's Lua functions, bound once into each
// Lua state the script engine makes, and whether a battle holds the screen (the save snapshot waits
// for it). The battle puts its object in the slot when it starts; until then no functions are bound
// and no battle is busy.
#pragma once

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "script/lua_api.h"

class ScenarioBattle {
 public:
  virtual ~ScenarioBattle() = default;
  // Binds the battle's Lua functions into the state, once per state (a second call does nothing).
  virtual void BindLua(lua_State* state) = 0;
  // A battle exists that is not both drawn and running.
  virtual bool Busy() = 0;
};

class NullScenarioBattle : public ScenarioBattle {
 public:
  void BindLua(lua_State*) override { notice.Note(); }
  bool Busy() override { return notice.Answer(false); }
  AbsentPartNotice notice{"battle"};
};

ServiceSlot<ScenarioBattle, NullScenarioBattle>& ScenarioBattleSlot();
