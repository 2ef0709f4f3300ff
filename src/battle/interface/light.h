// The lights of the battle scene that fade in, stay while their owner lives and fade out once it
// goes. Each takes the first free one of the layer's eight light slots; with all eight in use a new
// light is not shown.
#pragma once

#include <memory>

#include "platform/d3d9_types.h"

namespace sorvane::Interface {

class implement_t;

// Shows the light while `owner` lives; nothing for an empty owner.
void add_light(implement_t& impl, const std::shared_ptr<void>& owner, const D3DLIGHT9& light, double fade_in,
               double fade_out);

}  // namespace sorvane::Interface
