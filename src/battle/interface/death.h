// The death command of a unit's actor: the figure fades out over half a second (or at the next step
// when asked to go at once), then the actor is removed as erase_actor removes it.
#pragma once

#include <memory>

#include "battle/interface/commands.h"

namespace sorvane::Interface {

std::shared_ptr<driver::node_t> make_dead(implement_t& impl, gameid::UNIT_ID unit, bool at_once);

}  // namespace sorvane::Interface
