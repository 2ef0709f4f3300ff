// Rules of an action use for tests that want a fall without building its cause: every target the
// use reaches falls with the reason given, and the rest is the battle's own. The guard puts rules
// in the use's slot for its life and gives the battle's back afterwards.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/act/unit_records.h"
#include "battle/logic/use_rules.h"

namespace battle_test {

class rules_in_use_t {
 public:
  explicit rules_in_use_t(sorvane::battle::logic::use_rules_t& rules) {
    sorvane::battle::logic::use_rules().Use(&rules);
  }
  ~rules_in_use_t() { sorvane::battle::logic::use_rules().Use(nullptr); }
  rules_in_use_t(const rules_in_use_t&) = delete;
  rules_in_use_t& operator=(const rules_in_use_t&) = delete;
};

class falling_targets_t : public sorvane::battle::logic::battle_use_rules_t {
 public:
  explicit falling_targets_t(std::int32_t fall_reason = 0) : reason(fall_reason) {}
  std::shared_ptr<sorvane::battle::unit::unit_t> target_reactions(sorvane::battle::act::action_t&,
                                                                  sorvane::battle::act::subject_t& subject,
                                                                  sorvane::battle::logic::target_t&) override {
    subject.down = true;
    subject.reason = reason;
    return nullptr;
  }
  std::int32_t reason;
};

}  // namespace battle_test
