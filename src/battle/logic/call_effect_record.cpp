/*
 * Packs seventeen loose values into one presentation record, grouping the times, the paired values
 * and the extras into arrays. The unit goes in as a weak pointer, so the record does not keep it
 * alive, and the skill record as a bare pointer that must outlive it.
 */
#include "battle/logic/call_effect_record.h"

namespace sorvane::battle::logic {

call_effect_record_t make_effect_record(double time0, double time1, double time2, double time3, std::int32_t kind,
                                        const std::shared_ptr<unit::unit_t>& unit, std::int32_t value0,
                                        std::int32_t value1, const data::skill_record_t* record, std::int32_t value,
                                        const stratum::cell_rect_t& from, const stratum::cell_rect_t& to,
                                        std::int32_t extra0, std::int32_t extra1, std::int32_t extra2,
                                        std::int32_t extra3, bool flag) {
  call_effect_record_t out;
  out.times = {time0, time1, time2, time3};
  out.kind = kind;
  out.unit = unit;
  out.values = {value0, value1};
  out.record = record;
  out.value = value;
  out.from = from;
  out.to = to;
  out.extra = {extra0, extra1, extra2, extra3};
  out.flag = flag;
  // Only bits 0 to 7 of the kind count: 0x300 gives plain, 0x301 does not.
  out.plain = (static_cast<std::uint32_t>(kind) & 0xFFu) == 0;
  return out;
}

}  // namespace sorvane::battle::logic
