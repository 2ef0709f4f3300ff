// The two timelines of one action presentation: `main`, based on the action's start, and
// `parallel`, a timeline in the secondary driver that begins once the start has finished, from
// which the timing sub-orders and the unit records take their wait nodes.
#pragma once

#include <memory>

#include "battle/interface/waits.h"

namespace sorvane::battle::act {

class stage_t {
 public:
  stage_t(Interface::implement_t& impl, const std::shared_ptr<driver::node_t>& start);

  Interface::timeline_t main;
  Interface::timeline_t parallel;
  bool flag = false;  // used by the composer
};

}  // namespace sorvane::battle::act
