/*
 * Each join builds a filter of unit ids and hands it to join_if of one of the interface's two
 * drivers, primary or secondary, returning the node that this gives. The single-unit forms pass
 * their id straight in an is_actor_t; the pair, list and unit-list forms first go through
 * actors_of, which merges their ids into one sorted list. Nothing is kept here between calls.
 */
#include "battle/interface/actor_joins.h"

#include <algorithm>

#include "battle/interface/implement.h"

namespace sorvane::Interface {
namespace {

// The listed ids, then the single ids that are given (0: none), in ascending order.
is_actors_t actors_of(std::vector<gameid::UNIT_ID> ids, gameid::UNIT_ID first = 0, gameid::UNIT_ID second = 0) {
  // Only these two ids are tested for 0; the ids already in the list are taken as they are, and
  // duplicates stay. Units {7, 3} with first 5 and second 0 become {3, 5, 7}.
  for (const gameid::UNIT_ID single : {first, second})
    if (single != 0) ids.push_back(single);
  std::sort(ids.begin(), ids.end());
  return is_actors_t{std::move(ids)};
}

}  // namespace

std::shared_ptr<driver::node_t> join_actor_primary(implement_t& impl, gameid::UNIT_ID id) {
  return impl.primary->join_if(is_actor_t{id});
}
std::shared_ptr<driver::node_t> join_actor_secondary(implement_t& impl, gameid::UNIT_ID id) {
  return impl.secondary->join_if(is_actor_t{id});
}
std::shared_ptr<driver::node_t> join_pair_primary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second) {
  return impl.primary->join_if(actors_of({}, first, second));
}
std::shared_ptr<driver::node_t> join_pair_secondary(implement_t& impl, gameid::UNIT_ID first, gameid::UNIT_ID second) {
  return impl.secondary->join_if(actors_of({}, first, second));
}
std::shared_ptr<driver::node_t> join_actors_primary(implement_t& impl, std::vector<gameid::UNIT_ID> ids) {
  return impl.primary->join_if(actors_of(std::move(ids)));
}
std::shared_ptr<driver::node_t> join_actors_secondary(implement_t& impl, std::vector<gameid::UNIT_ID> ids) {
  return impl.secondary->join_if(actors_of(std::move(ids)));
}
std::shared_ptr<driver::node_t> join_unit_list_primary(implement_t& impl, gameid::UNIT_ID user,
                                                       gameid::UNIT_ID previous,
                                                       const std::vector<gameid::UNIT_ID>& units) {
  // The list is copied into the by-value parameter of actors_of, so adding the user and the
  // previous unit leaves the caller's list unchanged.
  return impl.primary->join_if(actors_of(units, user, previous));
}
std::shared_ptr<driver::node_t> join_unit_list_secondary(implement_t& impl, gameid::UNIT_ID user,
                                                         gameid::UNIT_ID previous,
                                                         const std::vector<gameid::UNIT_ID>& units) {
  return impl.secondary->join_if(actors_of(units, user, previous));
}

}  // namespace sorvane::Interface
