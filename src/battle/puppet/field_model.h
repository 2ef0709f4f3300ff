// The models of model figures as the 3D field loads them: an X mesh with its material extension
// read through a field map of its own into a placed model (CModel) that the field's model registry
// advances with the figure and draws with the field's models. Every figure gets its own copy of
// the mesh object, so that it plays its own animation.
#pragma once

#include "battle/puppet/figure_model.h"
#include "core/service_slot.h"

namespace sorvane::puppet {

class field_model_loader_t final : public model_loader_t {
 public:
  // Null (the loader logged why) when the mesh does not load.
  std::unique_ptr<figure_model_t> load(const std::string& path, int option) override;
};

// The loader of model figures: the field's, unless a test put its own in.
using model_loader_slot_t = ServiceSlot<model_loader_t, field_model_loader_t>;
model_loader_slot_t& model_loader();

}  // namespace sorvane::puppet
