// The presentation steps the battle-log lines call: the effect text of a condition record on a unit
// and the battle's item presentation on a driver chain. The lines reach them through one small
// interface whose object is the battle's own presentation; a test that wants other texts or records
// the items shown puts an object of its own in the slot and takes it out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/service_slot.h"
#include "data/records.h"

namespace sorvane::battle::unit {
class litem_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

class log_presentation_t {
 public:
  virtual ~log_presentation_t() = default;
  // (condition record, unit, ids before, ids after) -> the text, empty for none.
  virtual std::string effect_log_text(const data::conditioninf_t& record, const unit::unit_t& unit,
                                      const std::vector<std::int32_t>& before,
                                      const std::vector<std::int32_t>& after) = 0;
  // (chain, floor item, delay): the floor item's presentation appended to the chain.
  virtual void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>& item,
                               double delay) = 0;
};

// The battle's own: the condition rules' text (list A the ids before, list B those after) and the
// floor item's actor appearing on the chain.
class battle_log_presentation_t : public log_presentation_t {
 public:
  std::string effect_log_text(const data::conditioninf_t& record, const unit::unit_t& unit,
                              const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) override;
  void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>& item,
                       double delay) override;
};

using log_presentation_slot_t = ServiceSlot<log_presentation_t, battle_log_presentation_t>;
log_presentation_slot_t& log_presentation();

}  // namespace sorvane::battle::logic
