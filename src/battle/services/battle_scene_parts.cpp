/*
 * Puts one program-wide maker of scene parts into the battle's services slot, and takes it out
 * again by passing null.
 */
#include "battle/services/battle_scene_parts.h"

#include <string>

#include "adv/engine/script_engine.h"
#include "battle/services/battle_services.h"
#include "battle/services/lua_scope.h"
#include "device/input/di_application.h"

namespace sorvane::battle {

std::unique_ptr<layer_3d_t> battle_scene_parts_t::make_layer_3d() { return null_.make_layer_3d(); }

std::unique_ptr<script_scope_t> battle_scene_parts_t::open_scope() {
  const char* path = GetScriptPathAt(0);
  // A null path becomes an empty string, since building a std::string from null is undefined.
  return std::make_unique<lua_scope_t>(path != nullptr ? std::string(path) : std::string());
}

void battle_scene_parts_t::refresh_input_devices() { DIApplication::Instance().Refresh(); }

namespace {
// Static, so the address handed to the slot outlives the call.
battle_scene_parts_t& scene_parts() {
  static battle_scene_parts_t parts;
  return parts;
}
}  // namespace

void install_battle_scene_parts() { battle_services().scene_parts.Use(&scene_parts()); }
void remove_battle_scene_parts() { battle_services().scene_parts.Use(nullptr); }

}  // namespace sorvane::battle
