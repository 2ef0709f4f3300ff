// The presentation steps the battle-log lines call: the effect text of a condition record on a unit
// (the condition rules' text unless a caller puts another in its slot), and the battle's item
// presentation on a driver chain, whose body comes with later rules. An empty slot answers as if
// there were nothing to say or show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"

namespace sorvane::battle::unit {
class litem_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

struct presentation_hooks_t {
  // (condition record, unit, ids before, ids after) -> the text, empty for none.
  std::function<std::string(const data::conditioninf_t&, const unit::unit_t&, const std::vector<std::int32_t>&,
                            const std::vector<std::int32_t>&)>
      effect_log_text;
  // (chain, floor item, delay): the floor item's presentation appended to the chain.
  std::function<void(const std::shared_ptr<void>&, const std::shared_ptr<unit::litem_t>&, double)> chain_item_show;
};

presentation_hooks_t& presentation_hooks();

}  // namespace sorvane::battle::logic
