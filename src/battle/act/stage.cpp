/*
 * Builds both timelines from one start node, the parallel one through a base node.
 */
#include "battle/act/stage.h"

namespace sorvane::battle::act {

stage_t::stage_t(Interface::implement_t& impl, const std::shared_ptr<driver::node_t>& start)
    : main(&impl, start), parallel(&impl, Interface::make_parallel_base(impl, start)) {}

}  // namespace sorvane::battle::act
