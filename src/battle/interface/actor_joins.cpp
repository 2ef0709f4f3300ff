#include "battle/interface/actor_joins.h"

#include "battle/interface/implement.h"

namespace sorvane::Interface {
namespace {

std::vector<gameid::UNIT_ID> unit_list(gameid::UNIT_ID user, gameid::UNIT_ID previous,
                                       const std::vector<gameid::UNIT_ID>& units) {
  std::vector<gameid::UNIT_ID> ids{user, previous};
  ids.insert(ids.end(), units.begin(), units.end());
  return ids;
}

}  // namespace

std::shared_ptr<driver::node_t> join_actor_primary(implement_t& impl, gameid::UNIT_ID id) {
  return impl.primary->join_if(is_actor_t{id});
}
std::shared_ptr<driver::node_t> join_actor_secondary(implement_t& impl, gameid::UNIT_ID id) {
  return impl.secondary->join_if(is_actor_t{id});
}
std::shared_ptr<driver::node_t> join_pair_primary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second) {
  return impl.primary->join_if(is_actors_t{{first, second}});
}
std::shared_ptr<driver::node_t> join_pair_secondary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second) {
  return impl.secondary->join_if(is_actors_t{{first, second}});
}
std::shared_ptr<driver::node_t> join_actors_primary(implement_t& impl, std::vector<gameid::UNIT_ID> ids) {
  return impl.primary->join_if(is_actors_t{std::move(ids)});
}
std::shared_ptr<driver::node_t> join_actors_secondary(implement_t& impl, std::vector<gameid::UNIT_ID> ids) {
  return impl.secondary->join_if(is_actors_t{std::move(ids)});
}
std::shared_ptr<driver::node_t> join_unit_list_primary(implement_t& impl, gameid::UNIT_ID user,
                                                       gameid::UNIT_ID previous,
                                                       const std::vector<gameid::UNIT_ID>& units) {
  return impl.primary->join_if(is_actors_t{unit_list(user, previous, units)});
}
std::shared_ptr<driver::node_t> join_unit_list_secondary(implement_t& impl, gameid::UNIT_ID user,
                                                         gameid::UNIT_ID previous,
                                                         const std::vector<gameid::UNIT_ID>& units) {
  return impl.secondary->join_if(is_actors_t{unit_list(user, previous, units)});
}

}  // namespace sorvane::Interface
