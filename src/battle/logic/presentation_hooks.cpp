#include "battle/logic/presentation_hooks.h"

#include "battle/logic/condition_apply.h"

namespace sorvane::battle::logic {

presentation_hooks_t& presentation_hooks() {
  static presentation_hooks_t hooks = [] {
    presentation_hooks_t made;
    // The condition's text with its two lists (list A the first, list B the second).
    made.effect_log_text = [](const data::conditioninf_t& record, const unit::unit_t& unit,
                              const std::vector<std::int32_t>& list_a, const std::vector<std::int32_t>& list_b) {
      return record ? condition_text(unit, record.id(), list_a, list_b) : std::string();
    };
    return made;
  }();
  return hooks;
}

}  // namespace sorvane::battle::logic
