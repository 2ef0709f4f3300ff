// A pending relocation of the valet gauges: made by the first request within a core sub-step, it
// leaves the core at its first advance (the next sub-step) and relocates once, with at_once when
// any request asked for it. A teardown of the core relocates nothing.
#pragma once

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/driver.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class cockpit_t;

class valet_relocater_t final : public advancer::node_t,
                                public suicider::node_t,
                                public suicider::has_on_suicide,
                                public driver::has_on_drive_t,
                                public pre_shared::enable_pre_shared_from_this<valet_relocater_t> {
 public:
  // Registers with the core's advancers and suicide list.
  valet_relocater_t(core::core_t& core, cockpit_t& cockpit, bool at_once);

  bool advance(const advancer::step_t& step) override;
  void on_suicide(bool by_teardown) override;
  void on_drive() override;

  cockpit_t* cockpit;
  bool pending = true;
  bool at_once;
};

}  // namespace sorvane::Interface
