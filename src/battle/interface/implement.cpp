/*
 * Owns the interface's actors by unit id and ties them to the core's advancing and drawing. Actors
 * enter through add_actor or insert_actor and leave through erase_actor, while find_actor answers
 * lookups through a cache of two entries that these methods must keep in step with the map. What a
 * gone actor leaves in the residua can still be found through find_informer until age_residua
 * drops it. Hidden figures can be built ahead of use and are kept by record id.
 */
#include "battle/interface/implement.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include "battle/interface/cockpit.h"
#include "battle/interface/commands.h"
#include "battle/interface/figure_layer.h"
#include "core/pre_shared.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

std::shared_ptr<implement_t> implement_t::create(core::core_t& core, core::has_3d_t& layer, core::has_adv_t& scripts,
                                                 stratum::stratum_t* floor, interface_t* owner) {
  auto impl = std::make_shared<implement_t>(core, layer, scripts, floor, owner);
  core.advancers().push_derived(impl);
  // The cockpit and the figure layer are made only now, because they take the finished object and
  // its figure list; until then the cockpit is null.
  impl->cockpit = make_cockpit(*impl);
  impl->figure_layer = std::make_shared<figure_layer_t>(layer, impl->figures);
  core.draws().push(impl->figure_layer);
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
      owner(owner),
      field(core, figures) {}

// The actors go before the residua, so that each still writes its residuum.
implement_t::~implement_t() {
  closing = true;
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

// Runs the commands to their end without waiting for frames. Each round steps the running
// sustained commands by the given seconds and then drives both containers, until neither has a
// running node. The round limit stops the loop when a command never finishes.
void implement_t::play_out(double seconds) {
  const advancer::step_t step{seconds, seconds, true, true};
  for (int i = 0; i < play_out_limit && primary->running_count() + secondary->running_count() != 0; ++i) {
    for (const std::shared_ptr<driver::container_t>& driver : {primary, secondary})
      for (const std::shared_ptr<driver::node_t>& node : driver->running())
        if (auto* command = dynamic_cast<sustained_command_t*>(node.get())) command->advance(step);
    primary->drive();
    secondary->drive();
  }
}

// The cache keeps the last found actor in front. After lookups of A and B it holds {B, A}; asking
// for A again hits the second entry and swaps them. Id 0 marks an empty entry and is never looked
// up.
std::shared_ptr<actor_t> implement_t::find_actor(gameid::UNIT_ID id) {
  if (id == 0) return nullptr;
  if (actor_cache[0].id == id) {
    // The cache does not keep actors alive, so an expired entry falls through to the map.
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
  // An empty front entry is not moved back, as it would push out a second entry that may still be
  // good.
  if (actor_cache[0].id != 0) actor_cache[1] = actor_cache[0];
  actor_cache[0] = {id, found->second};
  return found->second;
}

// Returns null, with nothing added, when the init is of another type, names unit 0 or has no actor
// record.
std::shared_ptr<actor_t> implement_t::add_actor(const std::shared_ptr<actor_init_t>& init) {
  const auto* placement = dynamic_cast<const unit_actor_init_t*>(init.get());
  if (!placement || placement->unit == 0) return nullptr;
  const data::actor_record_t record = data::actor_record(placement->record_id);
  if (!record) return nullptr;
  placement_context_t context;
  context.impl = this;
  context.record = record;
  context.cell = placement->cell;
  context.world = stratum::grid_to_world(placement->cell);
  // Directions are eighths of a turn: 2 gives 2 * 2 * pi * 0.125 = pi / 2. Anything above 7 gives
  // NaN in place of an angle.
  context.facing = placement->direction > 7
                       ? std::numeric_limits<float>::quiet_NaN()
                       : static_cast<float>(placement->direction) * 2.0f * std::numbers::pi_v<float> * 0.125f;
  context.figure_flag = placement->figure_flag;
  std::shared_ptr<actor_t> actor = pre_shared::make_shared<actor_t>(*placement, context);
  insert_actor(actor);
  return actor;
}

// An actor already stored under the same id is replaced. Its old cache entry may move to the
// second place, but lookups test the front first and so find the new one.
void implement_t::insert_actor(const std::shared_ptr<actor_t>& actor) {
  ++actors_revision;
  actors[actor->id()] = actor;
  actor_cache[1] = actor_cache[0];
  actor_cache[0] = {actor->id(), actor};
}

void implement_t::erase_actor(gameid::UNIT_ID id) {
  if (id == 0) return;
  const auto found = actors.find(id);
  if (found != actors.end()) {
    // Somebody else may still hold the actor after it leaves the map, so it is given an alpha
    // source of 0 that it keeps itself.
    if (found->second) found->second->start_motions.push_back(found->second->alpha_source(0.0));
    actors.erase(found);
  }
  // Both entries are cleared by hand, since the weak handle of an actor held elsewhere would still
  // lock and find_actor would return it.
  for (cache_entry_t& entry : actor_cache)
    if (entry.id == id) entry.id = 0;
  if (cockpit) cockpit->link_valet_unit(id, 0, false);
}

// An unknown unit gives NaN in all three coordinates; test with isnan, as NaN equals nothing, not
// even itself.
D3DXVECTOR3 implement_t::actor_position(gameid::UNIT_ID id) {
  if (const std::shared_ptr<actor_t> actor = find_actor(id)) return actor->position();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {nan, nan, nan};
}

void implement_t::reset_busy() {
  // Busy holds the overshoot of a finished move, so after this the next move starts without
  // carried time.
  for (auto& entry : actors)
    if (entry.second) entry.second->busy = 0.0;
}

void implement_t::set_hungry(gameid::UNIT_ID id, bool on) {
  if (const std::shared_ptr<actor_t> actor = find_actor(id)) actor->set_hungry(on);
}

void implement_t::gather_figures(std::vector<std::shared_ptr<void>>& out) {
  out.reserve(out.size() + actors.size());
  for (auto& entry : actors)
    if (entry.second) entry.second->figure().body().figure().gather(out);
}

// Builds a figure that is never seen: it sits 1000 units down with alpha 0, yet is advanced by a
// zero step and prepared for drawing once. The alpha handle is returned with the figure so that
// both can be held together. An unknown record gives an empty result.
implement_t::hidden_figure_t implement_t::hidden_figure(std::int32_t record_id) {
  const data::actor_record_t record = data::actor_record(record_id);
  if (!record) return {};
  hidden_figure_t hidden;
  hidden.figure = actor_t::build_figure(record, 0, 0, field, std::numeric_limits<float>::min());
  hidden.figure->body().base_position = D3DXVECTOR3(0.0f, -1000.0f, 0.0f);
  hidden.figure->body().figure().advance(0.0);
  hidden.figure->body().prepare_draw();
  hidden.alpha = hidden.figure->add_alpha(0.0);
  return hidden;
}

implement_t::hidden_figure_t implement_t::preload_record(std::int32_t record_id) {
  if (!preloads) preloads = std::make_unique<std::map<std::int32_t, hidden_figure_t>>();
  const auto found = preloads->find(record_id);
  if (found != preloads->end()) return found->second;
  // An empty result is stored as well, so an unknown record is not tried again; stored figures
  // stay alive until the preloads are reset.
  hidden_figure_t made = hidden_figure(record_id);
  (*preloads)[record_id] = made;
  return made;
}

// A live actor comes before a residuum of the same id. The pointer owns nothing: it holds only
// while the actor lives or the residuum stays in the map, so don't keep it across erase_actor or
// age_residua.
action_informer_t* implement_t::find_informer(gameid::UNIT_ID id) {
  if (id == 0) return nullptr;
  if (std::shared_ptr<actor_t> actor = find_actor(id)) return actor.get();
  const auto found = residua->find(id);
  return found == residua->end() ? nullptr : &found->second;
}

void implement_t::age_residua() {
  for (auto entry = residua->begin(); entry != residua->end();) {
    // An entry at age 0 survives two calls and goes on the third. Erasing already yields the next
    // entry, so the iterator is moved on only when nothing was erased.
    if (++entry->second.age > 2)
      entry = residua->erase(entry);
    else
      ++entry;
  }
}

}  // namespace sorvane::Interface
