#include "battle/interface/commands.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <unordered_map>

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

// What the actor joins ask of a node, worked out once per dynamic type: whether it is an odd_t and
// where its actor bases lie. The joins test every running node of a driver for every order of a
// turn, and the casts across the nodes' bases cost far more than the tests themselves. Within a
// complete object of one type every base lies at the same offset.
struct node_kind_t {
  static constexpr std::ptrdiff_t none = -1;
  bool odd = false;
  std::ptrdiff_t one = none;   // offset of the has_actor_t base
  std::ptrdiff_t many = none;  // offset of the has_actors_t base
};

std::ptrdiff_t offset_of(const driver::node_t& node, const void* base) {
  if (base == nullptr) return node_kind_t::none;
  return static_cast<const char*>(base) - reinterpret_cast<const char*>(&node);
}

const node_kind_t& kind_of(const driver::node_t& node) {
  static std::unordered_map<const std::type_info*, node_kind_t> kinds;
  const std::type_info* type = &typeid(node);
  if (const auto found = kinds.find(type); found != kinds.end()) return found->second;
  node_kind_t kind;
  kind.odd = dynamic_cast<const odd_t*>(&node) != nullptr;
  kind.one = offset_of(node, dynamic_cast<const has_actor_t*>(&node));
  kind.many = offset_of(node, dynamic_cast<const has_actors_t*>(&node));
  return kinds.emplace(type, kind).first->second;
}

template <class Base>
const Base& base_at(const driver::node_t& node, std::ptrdiff_t offset) {
  return *reinterpret_cast<const Base*>(reinterpret_cast<const char*>(&node) + offset);
}

// A pending odd_t stands for every actor; otherwise the node's actor or one of its actors is one of
// the units.
bool concerns(const driver::node_t& node, const gameid::UNIT_ID* ids, std::size_t count) {
  const node_kind_t& kind = kind_of(node);
  if (kind.odd) return true;
  const auto listed = [ids, count](gameid::UNIT_ID id) { return std::find(ids, ids + count, id) != ids + count; };
  if (kind.one != node_kind_t::none && listed(base_at<has_actor_t>(node, kind.one).actor_id)) return true;
  if (kind.many != node_kind_t::none) {
    const std::vector<gameid::UNIT_ID>& many = base_at<has_actors_t>(node, kind.many).actor_ids;
    return std::any_of(many.begin(), many.end(), listed);
  }
  return false;
}

}  // namespace

bool is_actor_t::operator()(const driver::node_t& node) const {
  if (node.finished()) return false;
  return concerns(node, &id, 1);
}

bool is_actors_t::operator()(const driver::node_t& node) const {
  if (node.finished()) return false;
  return concerns(node, ids.data(), ids.size());
}

}  // namespace sorvane::Interface
