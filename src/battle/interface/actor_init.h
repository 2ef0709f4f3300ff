// How the battle system places a unit's figure: the placement it hands to the interface's add
// operation, and the placement context the add operation resolves it into (the btActor record,
// the cell's world position and the facing angle).
#pragma once

#include <cstdint>
#include <utility>

#include "battle/interface/actor_informer.h"
#include "data/actor_record.h"
#include "platform/d3dx9_math.h"
#include "stratum/horizontal.h"

namespace sorvane::Interface {

class implement_t;

class actor_init_t {
 public:
  actor_init_t() = default;
  actor_init_t(const actor_init_t&) = default;
  actor_init_t& operator=(const actor_init_t&) = default;
  virtual ~actor_init_t() = default;
};

// An aura given by kind (0 none) and its parameter.
struct aura_spec_t {
  std::int32_t kind = 0;
  float parameter = 1.0f;
};

class unit_actor_init_t final : public actor_init_t {
 public:
  unit_actor_init_t(gameid::UNIT_ID unit, std::int32_t record_id, std::int32_t marker_kind, double shadow_level,
                    std::uint8_t can_fade_out, horizontal_t<int> cell)
      : unit(unit),
        record_id(record_id),
        marker_kind(marker_kind),
        shadow_level(shadow_level),
        can_fade_out(can_fade_out),
        cell(cell) {}

  gameid::UNIT_ID unit;
  std::int32_t record_id;
  // Kind of the field marker, 0..5 by the unit's race.
  std::int32_t marker_kind;
  // Footprint edge in cells.
  std::int32_t size = 1;
  // Field-wide shadow strength, passed to the ground shadow.
  double shadow_level;
  float scale = 1.0f;
  // 1 lets the figure fade out when it is put out.
  std::uint8_t can_fade_out;
  aura_spec_t aura{0, 1.0f};
  horizontal_t<int> cell;
  // Facing direction 0..7; 8 or more keeps the figure's own facing.
  std::int32_t direction = 4;
  // Passed to the figure's build (0: the normal build).
  std::uint8_t figure_flag = 0;
};

struct placement_context_t {
  implement_t* impl = nullptr;
  data::actor_record_t record;
  horizontal_t<int> cell{0, 0};
  D3DXVECTOR3 world{0.0f, 0.0f, 0.0f};
  // direction · 2π · 0.125, or NaN for a direction above 7.
  float facing = 0.0f;
  std::uint8_t figure_flag = 0;
};

}  // namespace sorvane::Interface
