#include "battle/interface/implement.h"

#include <algorithm>

#include "battle/interface/cockpit.h"
#include "core/core.h"
#include "core/has_3d.h"

namespace sorvane::Interface {

std::shared_ptr<implement_t> implement_t::create(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts,
                                                 stratum::stratum_t* floor, interface_t* owner) {
  auto impl = std::make_shared<implement_t>(core, layer, scripts, floor, owner);
  core.advancers().push_derived(impl);
  impl->cockpit = make_cockpit(*impl);
  return impl;
}

implement_t::implement_t(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts, stratum::stratum_t* floor,
                         interface_t* owner)
    : advancer::node_t(driver::priority::implementation),
      core(core),
      layer(layer),
      scripts(scripts),
      floor(floor),
      primary(driver::container_t::make(core.advancers(), driver::priority::primary)),
      secondary(driver::container_t::make(core.advancers(), driver::priority::secondary)),
      residua(std::make_shared<residua_t>()),
      owner(owner) {}

// The actors go before the residua, so that each still writes its residuum.
implement_t::~implement_t() {
  preloads.reset();
  regarded.reset();
  scope_target.reset();
  actor_cache = {};
  actors.clear();
}

bool implement_t::advance(const advancer::step_t&) {
  follow_regard();
  return true;
}

std::shared_ptr<actor_t> implement_t::find_actor(gameid::UNIT_ID id) {
  if (id == 0) return nullptr;
  if (actor_cache[0].id == id) {
    if (std::shared_ptr<actor_t> actor = actor_cache[0].actor.lock()) return actor;
  }
  if (actor_cache[1].id == id) {
    if (std::shared_ptr<actor_t> actor = actor_cache[1].actor.lock()) {
      std::swap(actor_cache[0], actor_cache[1]);
      return actor;
    }
  }
  const auto found = actors.find(id);
  if (found == actors.end() || !found->second) return nullptr;
  if (actor_cache[0].id != 0) actor_cache[1] = actor_cache[0];
  actor_cache[0] = {id, found->second};
  return found->second;
}

void implement_t::add_actor(const std::shared_ptr<actor_t>& actor) {
  if (!actor) return;
  actors[actor->id()] = actor;
  ++actors_revision;
  actor_cache[1] = actor_cache[0];
  actor_cache[0] = {actor->id(), actor};
}

action_informer_t* implement_t::find_informer(gameid::UNIT_ID id) {
  if (id == 0) return nullptr;
  if (std::shared_ptr<actor_t> actor = find_actor(id)) return &actor->informer;
  const auto found = residua->find(id);
  return found == residua->end() ? nullptr : &found->second;
}

void implement_t::age_residua() {
  for (auto entry = residua->begin(); entry != residua->end();) {
    if (++entry->second.age > 2)
      entry = residua->erase(entry);
    else
      ++entry;
  }
}

void implement_t::regard(gameid::UNIT_ID id) {
  const std::shared_ptr<actor_t> actor = find_actor(id);
  if (!actor) {
    regarded.reset();
    return;
  }
  if (actor != regarded.lock()) {
    regarded = actor;
    last_position = actor->informer.position;
    lead = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    leading = 0;
    regard_mode = 0;
  }
  if (regard_mode < 1) {
    const D3DXVECTOR3 apart = actor->informer.position - layer.view_target();
    regard_mode = D3DXVec3Length(&apart) < 0.001f ? 1 : -1;
  }
}

void implement_t::push_footer_hider(const std::weak_ptr<void>& token) {
  while (!footer_hiders.empty() && footer_hiders.back().expired()) footer_hiders.pop_back();
  footer_hiders.push_back(token);
}

bool implement_t::footers_hidden() const {
  return std::any_of(footer_hiders.begin(), footer_hiders.end(),
                     [](const std::weak_ptr<void>& token) { return !token.expired(); });
}

}  // namespace sorvane::Interface
