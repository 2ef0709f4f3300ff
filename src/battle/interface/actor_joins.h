// The actor joins: nodes that end once no pending command of the given units (and no pending
// odd_t, which stands for every actor) is left in one driver.
#pragma once

#include <memory>
#include <vector>

#include "battle/interface/commands.h"

namespace sorvane::Interface {

std::shared_ptr<driver::node_t> join_actor_primary(implement_t& impl, gameid::UNIT_ID id);
std::shared_ptr<driver::node_t> join_actor_secondary(implement_t& impl, gameid::UNIT_ID id);
// Two units; 0 stands for none.
std::shared_ptr<driver::node_t> join_pair_primary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second);
std::shared_ptr<driver::node_t> join_pair_secondary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second);
std::shared_ptr<driver::node_t> join_actors_primary(implement_t& impl, std::vector<gameid::UNIT_ID> ids);
std::shared_ptr<driver::node_t> join_actors_secondary(implement_t& impl, std::vector<gameid::UNIT_ID> ids);
// The listed units, the user and the previous unit (0: none).
std::shared_ptr<driver::node_t> join_unit_list_primary(implement_t& impl, gameid::UNIT_ID user,
                                                       gameid::UNIT_ID previous,
                                                       const std::vector<gameid::UNIT_ID>& units);
std::shared_ptr<driver::node_t> join_unit_list_secondary(implement_t& impl, gameid::UNIT_ID user,
                                                         gameid::UNIT_ID previous,
                                                         const std::vector<gameid::UNIT_ID>& units);

}  // namespace sorvane::Interface
