// Game objects held by std::shared_ptr, handed to Lua as full userdata. Each userdata keeps a
// strong handle to its object until Lua collects it; all objects of one dynamic type share one
// metatable whose __index is the metatable itself, filled with methods by the first object pushed.
#pragma once

#include <memory>
#include <typeinfo>

#include "script/lua_api.h"

namespace sorvane::lua {

// The part of a game object that Lua sees.
class bindable_t {
 public:
  // Fills the method table of the object's type, once per type and state. `methods` and `metatable`
  // are absolute stack indexes (the same table); `base` is the stack index of the method table.
  virtual void bind_lua(lua_State* state, int methods, int metatable, int base) = 0;

 protected:
  bindable_t() = default;
  bindable_t(const bindable_t&) = default;
  bindable_t& operator=(const bindable_t&) = default;
  virtual ~bindable_t() = default;
};

// Pushes the object owned by `self` as a userdata of the metatable of `type`; nil when `self` is
// empty.
void push_shared_object(std::shared_ptr<bindable_t> self, const std::type_info& type, lua_State* state);

// Pushes `object` through the shared handle it keeps to itself (objects made by the shared makers),
// or nil when no handle to it exists.
template <class T>
void push_shared_object(T& object, lua_State* state) {
  std::shared_ptr<bindable_t> self;
  if (auto owner = object.weak_from_this().lock()) {
    self = std::shared_ptr<bindable_t>(std::move(owner), static_cast<bindable_t*>(&object));
  }
  push_shared_object(std::move(self), typeid(object), state);
}

// The object of a userdata pushed by push_shared_object (as T for the second form); empty for any
// other value and once the userdata has released it.
std::shared_ptr<bindable_t> shared_object_at(lua_State* state, int index);

template <class T>
std::shared_ptr<T> to_shared_object(lua_State* state, int index) {
  return std::dynamic_pointer_cast<T>(shared_object_at(state, index));
}

}  // namespace sorvane::lua
