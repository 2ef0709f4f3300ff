#include "battle/act/suborder.h"

#include "battle/act/stage.h"
#include "battle/services/battle_services.h"

namespace sorvane::battle::act {

void suborder_t::execute(Interface::interface_t&, stage_t&, const timing_t&) {
  battle_services().orders->execute(*this);
}

void timing_suborder_t<0>::execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) {
  execute_at(ui, stage.parallel.wait_at(timing.time_of(kind)));
}

void timing_suborder_t<0>::execute_at(Interface::interface_t&, const std::shared_ptr<driver::node_t>&) {
  battle_services().orders->execute(*this);
}

}  // namespace sorvane::battle::act
