// The grid's model load of a new floor: what it is bound to, and the load itself, which dresses the
// floor's art set onto the grid in the battle's 3D layer that runs the request.
#pragma once

#include <cstdint>
#include <string>

#include "battle/system/seeds.h"
#include "stratum/stratum.h"

namespace sorvane::battle {

struct floor_model_request_t {
  stratum::stratum_t grid;
  std::string name;
  std::int32_t ver = 0;
  bool pass_through = false;
  seed_words_t seeds{};
};

// Loads the request's scenery into the layer running it (a layer's load_model); a floor without a
// name, or a request run outside a battle layer, dresses nothing.
void load_floor_model(const floor_model_request_t& request);

}  // namespace sorvane::battle
