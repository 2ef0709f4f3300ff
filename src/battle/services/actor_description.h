// What the battle hands the battle interface when an object's actor is made: for a unit its
// appearance, actor kind, cell, facing, size, scale, bright flag and effect pair; for a floor object
// its appearance, actor kind, cell and flag. Both carry the floor's field name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "stratum/horizontal.h"

namespace sorvane::Interface {

struct unit_actor_description_t {
  std::int32_t id = 0;
  std::int32_t appearance = 0;
  int kind = 0;
  horizontal_t<int> cell{0, 0};
  int facing = 0;
  int size = 1;
  std::string field;
  float scale = 1.0f;
  bool bright = false;
  std::pair<int, float> effect{0, 1.0f};
};

struct lower_actor_description_t {
  std::int32_t id = 0;
  std::int32_t appearance = 0;
  int kind = 0;
  horizontal_t<int> cell{0, 0};
  std::string field;
  bool flag = false;
};

}  // namespace sorvane::Interface
