// The plain presentation record of the call effect: four times, the call's kind, the unit it
// concerns (held weakly), two values, the record used, a value, the two cell rectangles it spans,
// four more values and two flags, the second of them the negation of the kind's low byte.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

struct call_effect_record_t {
  std::array<double, 4> times{};
  std::int32_t kind = 0;
  std::weak_ptr<unit::unit_t> unit;
  std::array<std::int32_t, 2> values{};
  const data::skill_record_t* record = nullptr;
  std::int32_t value = 0;
  stratum::cell_rect_t from{};
  stratum::cell_rect_t to{};
  std::array<std::int32_t, 4> extra{};
  bool flag = false;
  bool plain = false;  // the kind's low byte is 0
};

// The record from its seventeen values; the second flag follows from the kind.
call_effect_record_t make_effect_record(double time0, double time1, double time2, double time3, std::int32_t kind,
                                        const std::shared_ptr<unit::unit_t>& unit, std::int32_t value0,
                                        std::int32_t value1, const data::skill_record_t* record, std::int32_t value,
                                        const stratum::cell_rect_t& from, const stratum::cell_rect_t& to,
                                        std::int32_t extra0, std::int32_t extra1, std::int32_t extra2,
                                        std::int32_t extra3, bool flag);

}  // namespace sorvane::battle::logic
