// One unit an action presentation shows going down, being removed or being captured: the battle
// log line, the death animation and the death command follow from it. Made by the composer from
// the targets, their crash records and the acting unit.
#pragma once

#include <cstdint>

#include "battle/act/unit_records.h"
#include "data/records.h"

namespace sorvane::battle::act {

struct result_entry_t {
  const unit_t* source = nullptr;  // the record the entry was made from; null for a crash record
  gameid::UNIT_ID unit = 0;
  std::int32_t record_id = 0;
  data::unit_record_t record;  // may be null; the log names the unit by record_id
  std::uint32_t side = 0;
  doa fate = 0;
  dead_reason reason = 0;
  std::int32_t capture = 0;  // 0, or 1 or 2 for a capture
  bool late = false;         // the unit's result comes after a crash: its log line at kind 7
};

}  // namespace sorvane::battle::act
