// The game's scene parts of a battle: the script scope on the scenario's script engine, the input
// layer's refresh, and the 3D layer (the null one until the battle's own layer is built). The game
// puts it in the battle's services at start-up.
#pragma once

#include <memory>

#include "battle/services/null_services.h"
#include "battle/services/scene_parts.h"

namespace sorvane::battle {

class battle_scene_parts_t final : public scene_parts_maker_t {
 public:
  std::unique_ptr<layer_3d_t> make_layer_3d() override;
  // A lua_scope_t whose own script is the script on top of the script stack: the one that is
  // making the battle.
  std::unique_ptr<script_scope_t> open_scope() override;
  // Polls the input devices afresh and drops their pending triggers.
  void refresh_input_devices() override;

 private:
  null_scene_parts_maker_t null_;
};

// Puts the game's scene parts in the battle's services; remove_battle_scene_parts takes them out.
void install_battle_scene_parts();
void remove_battle_scene_parts();

}  // namespace sorvane::battle
