/*
 * Wraps the handles in one shared object and hands it to Lua as a global, so a later publish
 * replaces the earlier value.
 */
#include "adv/data_commands/backup_resource.h"

#include "script/lua_state.h"

namespace sorvane::data {

void btl_backuped_resource_t::bind_lua(lua_State*, int, int, int) {}

std::shared_ptr<btl_backuped_resource_t> make_backup_resource(resource_handles_t handles) {
  return std::make_shared<btl_backuped_resource_t>(std::move(handles));
}

void btl_backuped_resource_t::publish(resource_handles_t handles) {
  LuaState* host = GetScriptEngineHost();
  if (host == nullptr || host->state == nullptr) return;  // the handles go with the vector
  const std::shared_ptr<btl_backuped_resource_t> backup = make_backup_resource(std::move(handles));
  // The push comes first because lua_setglobal pops its value from the top of the stack.
  sorvane::lua::push_shared_object(*backup, host->state);
  lua_setglobal(host->state, "btl_backuped_resource");
}

}  // namespace sorvane::data
