#include "battle/interface/commands.h"

#include <algorithm>

#include "battle/interface/implement.h"
#include "battle/interface/waits.h"
#include "core/scene/core.h"
#include "core/scene/draw.h"

namespace sorvane::Interface {

void moment_command_t::start() {
  run();
  end();
}

void sustained_command_t::start() { register_roles(); }

void sustained_command_t::stop() { unregister_roles(); }

// The core's containers hold weak entries: an ended command leaves them when the last holder lets
// it go, and is skipped until then.
void sustained_command_t::register_roles() {
  registered_ = true;
  auto self = std::static_pointer_cast<sustained_command_t>(shared_from_this());
  impl->core.advancers().push_derived(std::shared_ptr<advancer::node_t>(self, self.get()));
  if (auto* drawn = dynamic_cast<draw::node_t*>(this))
    impl->core.draws().push(std::shared_ptr<draw::node_t>(self, drawn));
}

bool sustained_command_t::advance(const advancer::step_t& step) {
  if (registered_ && !finished()) on_step(step);
  return true;
}

void moment_actor_command_t::run() {
  if (std::shared_ptr<actor_t> actor = impl->find_actor(actor_id)) act(*actor);
}

void sustained_actor_command_t::start() {
  std::shared_ptr<actor_t> found = impl->find_actor(actor_id);
  if (!found) {
    driver::node_t::end();
    return;
  }
  actor_ = found;
  started_ = true;
  register_roles();
  begin(*found);
}

void sustained_actor_command_t::stop() {
  const std::shared_ptr<actor_t> held = started_ ? actor_.lock() : impl->find_actor(actor_id);
  end(held.get());
  unregister_roles();
}

std::shared_ptr<actor_t> sustained_actor_command_t::stepping_actor(const advancer::step_t& step) {
  if (!step.running) return nullptr;
  std::shared_ptr<actor_t> held = actor_.lock();
  if (!held) driver::node_t::end();
  return held;
}

namespace {

// A pending odd_t stands for every actor; a finished node never matches.
bool pending_odd(const driver::node_t& node) { return dynamic_cast<const odd_t*>(&node) != nullptr; }

bool concerns(const driver::node_t& node, const std::vector<gameid::UNIT_ID>& ids) {
  if (const auto* one = dynamic_cast<const has_actor_t*>(&node))
    if (std::find(ids.begin(), ids.end(), one->actor_id) != ids.end()) return true;
  if (const auto* many = dynamic_cast<const has_actors_t*>(&node))
    for (const gameid::UNIT_ID id : many->actor_ids)
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
  return false;
}

}  // namespace

bool is_actor_t::operator()(const driver::node_t& node) const {
  if (node.finished()) return false;
  return pending_odd(node) || concerns(node, {id});
}

bool is_actors_t::operator()(const driver::node_t& node) const {
  if (node.finished()) return false;
  return pending_odd(node) || concerns(node, ids);
}

}  // namespace sorvane::Interface
