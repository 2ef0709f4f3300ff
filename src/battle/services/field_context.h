// What the battle interface hands to every figure it makes: the battle core (whose advancers step
// the figures), the render list of the battle's 3D layer (into which figures insert themselves) and
// the list of drawing objects the figures share (the shadow batch, pushed once).
#pragma once

#include <memory>
#include <vector>

#include "core/scene/core.h"
#include "core/scene/render.h"

namespace sorvane::Interface {

class field_context_t {
 public:
  field_context_t(core::core_t& core, render::container_t& render_list) : core_(core), render_list_(render_list) {}

  core::core_t& core() const { return core_; }
  render::container_t& render_list() const { return render_list_; }
  std::vector<std::shared_ptr<void>>& shared_objects() { return shared_objects_; }

 private:
  core::core_t& core_;
  render::container_t& render_list_;
  std::vector<std::shared_ptr<void>> shared_objects_;
};

}  // namespace sorvane::Interface
