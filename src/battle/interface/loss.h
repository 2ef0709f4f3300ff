// The loss overlay: a value from 1 (nothing lost) to 0 (all lost) given to every gauge of the
// cockpit as its opacity, while the HP gauges of the friendly footers of kinds 12 and 13 are hidden
// (its token sits on the gauge suppressors while the loss is shown). A change takes half a second; once hidden again it
// removes itself.
#pragma once

#include <memory>

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class cockpit_t;

class loss_t final : public advancer::node_t,
                     public suicider::node_t,
                     public pre_shared::enable_pre_shared_from_this<loss_t> {
 public:
  // Registers itself with the core's advancer container and suicide list.
  loss_t(core::core_t& core, std::weak_ptr<cockpit_t> cockpit);
  ~loss_t() override;

  // Shows (the value goes toward 0) or hides (toward 1); at_once completes the change at the next
  // running sub-step.
  void set(bool hide, bool at_once);
  // Gives the value to every gauge whose opacity differs.
  void apply();
  bool advance(const advancer::step_t& step) override;

  std::weak_ptr<cockpit_t> cockpit;
  double value = 1.0;
  std::shared_ptr<void> token;
};

}  // namespace sorvane::Interface
