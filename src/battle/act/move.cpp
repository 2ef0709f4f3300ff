#include "battle/act/move.h"

#include <limits>

#include "battle/unit/unit.h"

namespace sorvane::battle::act {

namespace {

double step_time_of(const data::unit_record_t& record) {
  const std::int32_t frames = record ? record.step_frames() : 0;
  return frames == 0 ? std::numeric_limits<double>::quiet_NaN() : frames / 30.0;
}

}  // namespace

move_t::move_t(const unit::unit_t& unit, bool hold, gameid::UNIT_ID regard, std::int32_t speed)
    : unit(unit.id()),
      cell{unit.x, unit.z},
      direction(unit.dir),
      step_time(step_time_of(unit.record())),
      is_player((unit.type & 0x1u) != 0),
      is_valet((unit.type & 0x2u) != 0),
      hold(hold),
      speed(speed),
      regard(regard) {}

}  // namespace sorvane::battle::act
