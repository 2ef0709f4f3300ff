/*
 * Forwards the log's two presentation steps to the condition rules and the item display, and hands
 * out the one slot, created on first use, through which the log lines reach them.
 */
#include "battle/logic/log_presentation.h"

#include "battle/logic/condition_apply.h"
#include "battle/system/item_show.h"

namespace sorvane::battle::logic {

std::string battle_log_presentation_t::effect_log_text(const data::conditioninf_t& record, const unit::unit_t& unit,
                                                       const std::vector<std::int32_t>& before,
                                                       const std::vector<std::int32_t>& after) {
  // An empty record gives an empty text, which condition_lines leaves out.
  return record ? condition_text(unit, record.id(), before, after) : std::string();
}

void battle_log_presentation_t::chain_item_show(const std::shared_ptr<void>& chain,
                                                const std::shared_ptr<unit::litem_t>& item, double delay) {
  battle::chain_item_show(chain, item, delay);
}

log_presentation_slot_t& log_presentation() {
  static log_presentation_slot_t slot;
  return slot;
}

}  // namespace sorvane::battle::logic
