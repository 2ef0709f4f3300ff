// The steps of floor set-up whose bodies belong to later parts of the battle (the player's hiding
// pass of the rules engine, the floor's model load and the side-trip conditions): the battle calls
// them through these slots, which stay empty until those parts fill them. An empty slot does
// nothing and hides nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/system/seeds.h"
#include "stratum/stratum.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class unit_t;
}

// What the player's hiding pass decided: the units to hide, the objects to discard, the marked set.
struct hiding_result_t {
  std::vector<std::shared_ptr<unit::unit_t>> hidden;
  std::vector<std::int32_t> discard;
  std::set<std::int32_t> markers;
};

// What the grid's model load of a new floor is bound to.
struct floor_model_request_t {
  stratum::stratum_t grid;
  std::string name;
  std::int32_t ver = 0;
  bool pass_through = false;
  seed_words_t seeds{};
};

struct setup_hooks_t {
  // The grid's model load, run by the 3D layer (the 3D field dresses the floor).
  std::function<void(floor_model_request_t&)> load_floor_model;
  // The hiding pass around the player: in_room is the player's room, -1 for the outside variant.
  std::function<hiding_result_t(system_t&, int room)> hide_near_player;
  // The side-trip conditions put on the player at floor entry (skill 0x1000055's kind-4 variants);
  // true when any applied.
  std::function<bool(system_t&, unit::unit_t&)> side_trip_conditions;
};

setup_hooks_t& setup_hooks();

}  // namespace sorvane::battle
