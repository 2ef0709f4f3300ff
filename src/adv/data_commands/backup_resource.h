// The figures of a finished battle kept alive for the script: the battle's teardown hands its
// resource handles to publish, which stores them in one full userdata under the global
// "btl_backuped_resource". The handles live until the script drops that value and the collector
// takes it (`_BTL_Release` clears the global and collects).
#pragma once

#include <memory>
#include <vector>

#include "script/lua_api.h"
#include "script/shared_object.h"

namespace sorvane::data {

using resource_handles_t = std::vector<std::shared_ptr<void>>;

class btl_backuped_resource_t final : public sorvane::lua::bindable_t,
                                      public std::enable_shared_from_this<btl_backuped_resource_t> {
 public:
  explicit btl_backuped_resource_t(resource_handles_t handles) : handles_(std::move(handles)) {}
  btl_backuped_resource_t(const btl_backuped_resource_t&) = delete;
  btl_backuped_resource_t& operator=(const btl_backuped_resource_t&) = delete;
  ~btl_backuped_resource_t() override = default;

  // Scripts only hold the value; it has no methods.
  void bind_lua(lua_State* state, int methods, int metatable, int base) override;

  std::size_t size() const { return handles_.size(); }

  // With the script engine's Lua state: the handles go into a new object stored as the global
  // "btl_backuped_resource". Without one the handles are released at once.
  static void publish(resource_handles_t handles);

 private:
  resource_handles_t handles_;
};

std::shared_ptr<btl_backuped_resource_t> make_backup_resource(resource_handles_t handles);

}  // namespace sorvane::data
